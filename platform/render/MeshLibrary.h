#pragma once
// The procedural meshes everything visible is made of. Each is unit-sized and centred on its
// object's origin, so the object's scale sets its size:
//   box       1 x 1 x 1
//   cylinder  diameter 1, height 1, axis along y
//   capsule   diameter 1, height 2 (hemispheres of radius 0.5 at y = +-0.5), axis along y; the
//             proportions of the character mover's default capsule
//   sphere    diameter 1
//   cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   plane     1 x 1 in x/z at y = 0, facing up; a grid of kPlaneCells x kPlaneCells, so a large
//             ground plane still follows the world bend
//   coin      a disc of diameter 1 and thickness 0.1 facing along z, so it faces the runner
//   quad      1 x 1 in x/y at z = 0, facing -z (towards a camera looking along +z)
//   star      a five-pointed star of diameter 1 in x/y at z = 0, facing -z, a point up (sparkles)
//   disc      a disc of diameter 1 in x/y at z = 0, facing -z, whose edge fades out (MeshVertex::opacity):
//             a soft round sprite (dust, flashes)
// The bend moves vertices, not pixels, so a long straight face would tilt instead of curving.
// A box stretched along z (a track piece, a wall) is drawn with longBox(), whose long sides are
// cut into strips; other large pieces should be built from parts a few tens of units long.
// Triangles wind counter-clockwise seen from outside (the side the normal points to). Round
// shapes have smooth normals; the box, caps and flat shapes have face normals. Each mesh is built
// once and shared by every renderer that names it.
// Solid shapes carry baked ambient occlusion (MeshVertex::occlusion): undersides and the lower
// part of each shape darker, so stacked and standing parts read without outlines. Flat shapes
// (plane, quad) and the coin are left open.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

enum class MeshKind : uint8_t { Box, Cylinder, Capsule, Sphere, Cone, Plane, Coin, Quad, Star, Disc };
inline constexpr int kMeshKindCount = 10;

struct MeshVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    // How much of the sky's light reaches the vertex, baked when the mesh is built: 1 in the open,
    // less on undersides and towards the foot of a shape, where it meets what it stands on.
    float occlusion = 1.f;
    // Multiplies the renderer's alpha: 1 but at the soft edge of the disc.
    float opacity = 1.f;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles
};

class MeshLibrary {
public:
    // Segments around the axis of the round shapes, and latitude bands, at full detail. Eight sphere
    // bands of 22.5 degrees and four per capsule hemisphere cut the outline as finely as the 16
    // segments do.
    static constexpr int kRoundSegments = 16;
    static constexpr int kCoinSegments = 20;
    static constexpr int kSphereBands = 8;
    static constexpr int kCapsuleCapBands = 4; // per hemisphere
    static constexpr int kPlaneCells = 16;
    static constexpr int kLongBoxStrips = 16;
    static constexpr int kDiscSegments = 12;
    // Full detail, then three lighter forms of the round shapes.
    static constexpr int kDetailLevels = 4;

    // The kind for a mesh name as scene files write it ("box", "coin", ...); none when unknown.
    static std::optional<MeshKind> find(std::string_view name);
    static const char* name(MeshKind kind);
    // "box, cylinder, ...", for messages about unknown names.
    static std::string knownNames();

    // Built on first use and kept.
    static const MeshData& get(MeshKind kind);
    static MeshData build(MeshKind kind);
    // The unit box with its four sides along z cut into strips: kLongBoxStrips, or 8 or 4 of them
    // where the bend curves the box little over its length on screen.
    static const MeshData& longBox(int strips = kLongBoxStrips);
    static MeshData buildLongBox(int strips = kLongBoxStrips);

    // The round shapes (cylinder, capsule, sphere, cone, coin) with fewer segments and bands, for
    // where they cover few pixels: level 1 has 12 segments and half the bands (6 on the sphere, 3 per
    // capsule hemisphere), level 2 8 segments and 4 and 2 bands, level 3 4 segments and 2 and 1 bands
    // (the coin keeps 12, 8 and 8). The same shape and size: each level keeps a vertex at the extremes
    // of every axis. Other kinds have no lighter form (their own mesh is returned).
    static bool hasLowDetail(MeshKind kind);
    static const MeshData& lowDetail(MeshKind kind, int level = 1);
    static MeshData build(MeshKind kind, int level);
    // The lightest level of a round kind whose outline stays within `tolerance` pixels of the true
    // round shape when the shape's radius covers `radiusPixels`: a polygon of n sides drawn for a
    // circle of radius r is off by at most r (1 - cos(pi / n)), and the bands cut the profile as
    // finely as the segments cut the ring. 0 for kinds without lighter forms.
    static int detailFor(MeshKind kind, float radiusPixels, float tolerance);
    // Bakes the occlusion of a solid unit shape whose foot lies at `bottom` and top at `top` (y).
    static void bakeOcclusion(MeshData& m, float bottom, float top);
};

} // namespace canopy
