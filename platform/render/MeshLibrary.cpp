#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace canopy {

namespace {

constexpr std::array<const char*, kMeshKindCount> kNames{"box", "cylinder", "capsule", "sphere", "cone",
                                                         "plane", "coin",     "quad",    "star",   "disc"};
constexpr float kPi = std::numbers::pi_v<float>;

// A flat grid of size 1 x 1 centred at `centre`, spanned by u and v with cross(u, v) = n, with
// cu x cv cells. The world bend moves vertices, so long faces need inner vertices to curve
// instead of tilting as a whole.
void addGrid(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 n, int cu, int cv) {
    const auto first = uint32_t(m.vertices.size());
    const auto row = uint32_t(cu + 1);
    for (int j = 0; j <= cv; ++j)
        for (int i = 0; i <= cu; ++i)
            m.vertices.push_back({centre + (float(i) / float(cu) - 0.5f) * u + (float(j) / float(cv) - 0.5f) * v, n});
    for (uint32_t j = 0; j < uint32_t(cv); ++j)
        for (uint32_t i = 0; i < uint32_t(cu); ++i) {
            const uint32_t a = first + j * row + i;
            m.indices.insert(m.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        }
}

// The unit box with its four long sides cut into `cells` strips along z (1 = the plain box).
void addBox(MeshData& m, int cells) {
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    addGrid(m, 0.5f * X, Y, Z, X, 1, cells);
    addGrid(m, -0.5f * X, Z, Y, -X, cells, 1);
    addGrid(m, 0.5f * Y, Z, X, Y, cells, 1);
    addGrid(m, -0.5f * Y, X, Z, -Y, 1, cells);
    addGrid(m, 0.5f * Z, X, Y, Z, 1, 1);
    addGrid(m, -0.5f * Z, Y, X, -Z, 1, 1);
}

// A point of a surface of revolution about y. The angle runs so that the grid below winds
// counter-clockwise seen from outside.
glm::vec3 around(float radius, float y, float angle) {
    return {radius * std::cos(angle), y, -radius * std::sin(angle)};
}

struct ProfilePoint {
    float radius, y;
    float normalRadial, normalY; // the smooth normal in the profile plane
};

// Rings of `segments` vertices joined ring to ring, the seam shared (the shapes carry no texture
// coordinates, so nothing tells its two sides apart). A ring of radius 0 whose normal points along
// the axis (a pole) is one vertex; an apex keeps its ring, for its normals lean every way round.
// Triangles that collapse at a ring of radius 0 are left out.
void addLathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto first = uint32_t(m.vertices.size());
    std::vector<uint32_t> start, size;
    for (const ProfilePoint& p : profile) {
        const bool pole = p.radius <= 0.f && p.normalRadial == 0.f;
        start.push_back(uint32_t(m.vertices.size()) - first);
        size.push_back(pole ? 1u : uint32_t(segments));
        for (int j = 0; j < (pole ? 1 : segments); ++j) {
            const float a = 2.f * kPi * float(j) / float(segments);
            const glm::vec3 n = glm::normalize(around(p.normalRadial, p.normalY, a));
            m.vertices.push_back({around(p.radius, p.y, a), n});
        }
    }
    auto at = [&](size_t ring, uint32_t j) { return first + start[ring] + j % size[ring]; };
    for (uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            const uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (profile[i].radius > 0.f) m.indices.insert(m.indices.end(), {a, b, c});
            if (profile[i + 1].radius > 0.f) m.indices.insert(m.indices.end(), {a, c, d});
        }
    }
}

// A flat disc at height y facing up (+y) or down.
void addCap(MeshData& m, float radius, float y, bool up, int segments) {
    const glm::vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    const auto centre = uint32_t(m.vertices.size());
    m.vertices.push_back({{0.f, y, 0.f}, n});
    for (int j = 0; j < segments; ++j)
        m.vertices.push_back({around(radius, y, 2.f * kPi * float(j) / float(segments)), n});
    for (uint32_t j = 0; j < uint32_t(segments); ++j) {
        const uint32_t a = centre + 1 + j, b = centre + 1 + (j + 1) % uint32_t(segments);
        if (up) m.indices.insert(m.indices.end(), {centre, a, b});
        else m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

void buildCylinder(MeshData& m, float height, int segments) {
    const float h = height * 0.5f;
    addLathe(m, {{0.5f, -h, 1.f, 0.f}, {0.5f, h, 1.f, 0.f}}, segments);
    addCap(m, 0.5f, h, true, segments);
    addCap(m, 0.5f, -h, false, segments);
}

// Latitude rings of a sphere of radius 0.5 from angle lat0 to lat1 (radians), centred at y0.
void appendSphereRings(std::vector<ProfilePoint>& out, float lat0, float lat1, int bands, float y0) {
    for (int i = 0; i <= bands; ++i) {
        const float lat = lat0 + (lat1 - lat0) * float(i) / float(bands);
        float c = std::cos(lat);
        if (std::abs(c) < 1e-6f) c = 0.f; // exact poles, so they are recognised as collapsed
        out.push_back({0.5f * c, y0 + 0.5f * std::sin(lat), c, std::sin(lat)});
    }
}

// A flat shape in x/y facing -z: a fan from the centre through `rim` points at the given radii
// (radius[i % radius.size()] at the i-th), the first one straight up, with the given opacities.
void addFlatFan(MeshData& m, int points, const std::vector<float>& radius, float centreOpacity, float rimOpacity) {
    const glm::vec3 n(0.f, 0.f, -1.f);
    const auto centre = uint32_t(m.vertices.size());
    m.vertices.push_back({{0.f, 0.f, 0.f}, n, 1.f, centreOpacity});
    for (int i = 0; i < points; ++i) {
        const float a = 0.5f * kPi + 2.f * kPi * float(i) / float(points);
        const float r = radius[size_t(i) % radius.size()];
        m.vertices.push_back({{r * std::cos(a), r * std::sin(a), 0.f}, n, 1.f, rimOpacity});
    }
    // Seen from -z the angle runs clockwise, so the fan goes the other way round.
    for (uint32_t i = 0; i < uint32_t(points); ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + (i + 1) % uint32_t(points), centre + 1 + i});
}

} // namespace

std::optional<MeshKind> MeshLibrary::find(std::string_view name) {
    for (int i = 0; i < kMeshKindCount; ++i)
        if (name == kNames[size_t(i)]) return MeshKind(i);
    return std::nullopt;
}

const char* MeshLibrary::name(MeshKind kind) { return kNames[size_t(kind)]; }

std::string MeshLibrary::knownNames() {
    std::string s;
    for (const char* n : kNames) {
        if (!s.empty()) s += ", ";
        s += n;
    }
    return s;
}

MeshData MeshLibrary::build(MeshKind kind) { return build(kind, 0); }

// Light from the sky reaches the top of a shape whole and its foot in part: what it stands on and
// what stands next to it hide half the sky there. Faces turned down see less still.
void MeshLibrary::bakeOcclusion(MeshData& m, float bottom, float top) {
    const float span = std::max(top - bottom, 1e-6f);
    for (MeshVertex& v : m.vertices) {
        const float h = std::clamp((v.position.y - bottom) / span, 0.f, 1.f);
        const float rise = h * h * (3.f - 2.f * h);
        const float down = std::max(-v.normal.y, 0.f);
        v.occlusion = (0.62f + 0.38f * rise) * (1.f - 0.25f * down);
    }
}

// Segments stay multiples of four and sphere bands even, so every level keeps a vertex at the
// extremes of each axis: the same size at every level.
namespace {
struct Detail {
    int round, coin, sphereBands, capsuleCapBands;
};
constexpr Detail kLevels[MeshLibrary::kDetailLevels] = {
    {MeshLibrary::kRoundSegments, MeshLibrary::kCoinSegments, MeshLibrary::kSphereBands, MeshLibrary::kCapsuleCapBands},
    {12, 12, 6, 3},
    {8, 8, 4, 2},
    {4, 8, 2, 1},
};
} // namespace

int MeshLibrary::detailFor(MeshKind kind, float radiusPixels, float tolerance) {
    if (!hasLowDetail(kind) || tolerance <= 0.f) return 0;
    for (int level = kDetailLevels - 1; level > 0; --level) {
        const int sides = kind == MeshKind::Coin ? kLevels[level].coin : kLevels[level].round;
        if (radiusPixels * (1.f - std::cos(kPi / float(sides))) <= tolerance) return level;
    }
    return 0;
}

MeshData MeshLibrary::build(MeshKind kind, int level) {
    const Detail& detail = kLevels[std::clamp(level, 0, kDetailLevels - 1)];
    const int kRoundSegments = detail.round;
    const int kCoinSegments = detail.coin;
    const int kSphereBands = detail.sphereBands;
    const int kCapsuleCapBands = detail.capsuleCapBands;
    MeshData m;
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    switch (kind) {
    case MeshKind::Box: addBox(m, 1); break;
    case MeshKind::Plane: addGrid(m, glm::vec3(0.f), Z, X, Y, kPlaneCells, kPlaneCells); break;
    case MeshKind::Quad: addGrid(m, glm::vec3(0.f), Y, X, -Z, 1, 1); break;
    case MeshKind::Star: addFlatFan(m, 10, {0.5f, 0.2f}, 1.f, 1.f); break;
    case MeshKind::Disc: {
        // A solid middle and a ring that fades to nothing at the edge.
        addFlatFan(m, kDiscSegments, {0.28f}, 1.f, 0.85f);
        const auto inner = uint32_t(1);
        const auto outer = uint32_t(m.vertices.size());
        for (int i = 0; i < kDiscSegments; ++i) {
            const float a = 0.5f * kPi + 2.f * kPi * float(i) / float(kDiscSegments);
            m.vertices.push_back({{0.5f * std::cos(a), 0.5f * std::sin(a), 0.f}, {0.f, 0.f, -1.f}, 1.f, 0.f});
        }
        for (uint32_t i = 0; i < uint32_t(kDiscSegments); ++i) {
            const uint32_t j = (i + 1) % uint32_t(kDiscSegments);
            m.indices.insert(m.indices.end(), {inner + i, outer + j, outer + i, inner + i, inner + j, outer + j});
        }
        break;
    }
    case MeshKind::Cylinder: buildCylinder(m, 1.f, kRoundSegments); break;
    case MeshKind::Coin:
        buildCylinder(m, 0.1f, kCoinSegments);
        // Stand the disc up: a quarter turn about x takes its axis from y to z.
        for (MeshVertex& v : m.vertices) {
            v.position = {v.position.x, -v.position.z, v.position.y};
            v.normal = {v.normal.x, -v.normal.z, v.normal.y};
        }
        break;
    case MeshKind::Cone: {
        // The side's smooth normal leans up by the slope: (height * radial, radius) for height 1.
        addLathe(m, {{0.5f, -0.5f, 1.f, 0.5f}, {0.f, 0.5f, 1.f, 0.5f}}, kRoundSegments);
        addCap(m, 0.5f, -0.5f, false, kRoundSegments);
        break;
    }
    case MeshKind::Sphere: {
        std::vector<ProfilePoint> p;
        appendSphereRings(p, -0.5f * kPi, 0.5f * kPi, kSphereBands, 0.f);
        addLathe(m, p, kRoundSegments);
        break;
    }
    case MeshKind::Capsule: {
        // Two hemispheres; the band between their equators is the straight middle part.
        std::vector<ProfilePoint> p;
        appendSphereRings(p, -0.5f * kPi, 0.f, kCapsuleCapBands, -0.5f);
        appendSphereRings(p, 0.f, 0.5f * kPi, kCapsuleCapBands, 0.5f);
        addLathe(m, p, kRoundSegments);
        break;
    }
    }
    switch (kind) {
    case MeshKind::Plane:
    case MeshKind::Quad:
    case MeshKind::Star:
    case MeshKind::Disc:
    case MeshKind::Coin: break; // flat, or glowing
    case MeshKind::Capsule: bakeOcclusion(m, -1.f, 1.f); break;
    default: bakeOcclusion(m, -0.5f, 0.5f); break;
    }
    return m;
}

MeshData MeshLibrary::buildLongBox(int strips) {
    MeshData m;
    addBox(m, std::max(strips, 1));
    bakeOcclusion(m, -0.5f, 0.5f);
    return m;
}

const MeshData& MeshLibrary::longBox(int strips) {
    static const std::array<MeshData, 3> all{buildLongBox(kLongBoxStrips), buildLongBox(kLongBoxStrips / 2),
                                             buildLongBox(kLongBoxStrips / 4)};
    return strips >= kLongBoxStrips ? all[0] : strips >= kLongBoxStrips / 2 ? all[1] : all[2];
}

bool MeshLibrary::hasLowDetail(MeshKind kind) {
    return kind == MeshKind::Cylinder || kind == MeshKind::Coin || kind == MeshKind::Cone || kind == MeshKind::Sphere ||
           kind == MeshKind::Capsule;
}

const MeshData& MeshLibrary::lowDetail(MeshKind kind, int level) {
    using Levels = std::array<std::array<MeshData, kMeshKindCount>, kDetailLevels - 1>;
    static const Levels all = [] {
        Levels a;
        for (int l = 1; l < kDetailLevels; ++l)
            for (int i = 0; i < kMeshKindCount; ++i)
                if (hasLowDetail(MeshKind(i))) a[size_t(l - 1)][size_t(i)] = build(MeshKind(i), l);
        return a;
    }();
    if (!hasLowDetail(kind) || level < 1) return get(kind);
    return all[size_t(std::min(level, kDetailLevels - 1) - 1)][size_t(kind)];
}

const MeshData& MeshLibrary::get(MeshKind kind) {
    static const std::array<MeshData, kMeshKindCount> all = [] {
        std::array<MeshData, kMeshKindCount> a;
        for (int i = 0; i < kMeshKindCount; ++i) a[size_t(i)] = build(MeshKind(i));
        return a;
    }();
    return all[size_t(kind)];
}

} // namespace canopy
