#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/render/MeshLibrary.h"

namespace canopy {
namespace {

template <MeshKind K>
const MeshData& named() {
    return MeshLibrary::get(K);
}
template <MeshKind K, int Level>
const MeshData& lighter() {
    return MeshLibrary::lowDetail(K, Level);
}
template <int Strips>
const MeshData& longBox() {
    return MeshLibrary::longBox(Strips);
}

struct MeshCase {
    const char* name;
    const MeshData& (*mesh)();
    // Vertices are counted with their repeats. A box has 8 corners but 24 vertices, 4 for each of
    // 6 faces, because each face needs its own normal; its indices are 6 faces * 2 triangles * 3 =
    // 36.
    size_t vertices, indices;
    glm::vec3 min, max;
    bool closed; // every edge shared by two triangles
};

// 16 segments around, 20 for the coin; 8 bands on the sphere, 4 per capsule hemisphere; round
// shapes share their seam and a pole is one vertex (an apex keeps its ring of normals); the plane
// is a 16 x 16 grid; the long box has its four sides along z cut into 16 strips (or 8 or 4).
const MeshCase kCases[] = {
    {"box", &named<MeshKind::Box>, 24, 36, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"cylinder", &named<MeshKind::Cylinder>, 2 * 16 + 2 * 17, 192, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsule", &named<MeshKind::Capsule>, 8 * 16 + 2, 16 * 16 * 3, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
    {"sphere", &named<MeshKind::Sphere>, 7 * 16 + 2, 16 * 14 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"cone", &named<MeshKind::Cone>, 2 * 16 + 17, 96, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"plane", &named<MeshKind::Plane>, 17 * 17, 16 * 16 * 6, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, false},
    {"coin", &named<MeshKind::Coin>, 2 * 20 + 2 * 21, 240, {-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}, true},
    {"longBox", &longBox<16>, 4 * 2 * 17 + 2 * 4, (4 * 16 + 2) * 6, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"longBox8", &longBox<8>, 4 * 2 * 9 + 2 * 4, (4 * 8 + 2) * 6, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"longBox4", &longBox<4>, 4 * 2 * 5 + 2 * 4, (4 * 4 + 2) * 6, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"quad", &named<MeshKind::Quad>, 4, 6, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false},
    {"star", &named<MeshKind::Star>, 11, 30, {-0.4755283f, -0.4045085f, 0.f}, {0.4755283f, 0.5f, 0.f}, false},
    {"disc", &named<MeshKind::Disc>, 25, 108, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false},
    // The lighter forms: 12, 8 and 4 segments (12, 8 and 8 on the coin), 6, 4 and 2 sphere bands,
    // 3, 2 and 1 per capsule hemisphere; the same size at every level.
    {"cylinderLighter", &lighter<MeshKind::Cylinder, 1>, 2 * 12 + 2 * 13, 12 * 4 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphereLighter", &lighter<MeshKind::Sphere, 1>, 5 * 12 + 2, 12 * 10 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsuleLighter", &lighter<MeshKind::Capsule, 1>, 6 * 12 + 2, 12 * 12 * 3, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
    {"coneLighter", &lighter<MeshKind::Cone, 1>, 2 * 12 + 13, 12 * 2 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"coinLighter", &lighter<MeshKind::Coin, 1>, 2 * 12 + 2 * 13, 144, {-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}, true},
    {"sphereSmall", &lighter<MeshKind::Sphere, 2>, 3 * 8 + 2, 144, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsuleSmall", &lighter<MeshKind::Capsule, 2>, 4 * 8 + 2, 8 * 8 * 3, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
    {"coinSmall", &lighter<MeshKind::Coin, 2>, 2 * 8 + 2 * 9, 96, {-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}, true},
    {"sphereLightest", &lighter<MeshKind::Sphere, 3>, 4 + 2, 4 * 2 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsuleLightest", &lighter<MeshKind::Capsule, 3>, 2 * 4 + 2, 4 * 4 * 3, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, true},
    {"cylinderLightest", &lighter<MeshKind::Cylinder, 3>, 2 * 4 + 2 * 5, 4 * 4 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"coneLightest", &lighter<MeshKind::Cone, 3>, 2 * 4 + 5, 4 * 2 * 3, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"coinLightest", &lighter<MeshKind::Coin, 3>, 2 * 8 + 2 * 9, 96, {-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}, true},
    {"boxHasNoLighterForm", &lighter<MeshKind::Box, 2>, 24, 36, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
};

class MeshShape : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShape, HasItsSizeCountsAndUnitNormals) {
    const MeshCase& c = GetParam();
    const MeshData& m = c.mesh();
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
    // Starts inside out, so the first vertex replaces both ends; a mesh without vertices would
    // fail the bounds below.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-5f);
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], c.min[a], 1e-5f) << "axis " << a;
        EXPECT_NEAR(hi[a], c.max[a], 1e-5f) << "axis " << a;
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

TEST_P(MeshShape, TrianglesFaceTheirNormalsAndClosedShapesHaveNoHoles) {
    const MeshCase& c = GetParam();
    const MeshData& m = c.mesh();
    // The loop below reads three indices at a time, so a leftover one or two would take it past
    // the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Seams and caps repeat positions: edges are compared by position.
    std::map<std::tuple<long, long, long>, int> ids;
    // Numbers positions in steps of 0.0001, so x = -0.5 becomes -5000 and tiny rounding
    // differences vanish. emplace keeps an entry that is already there, so a repeated position
    // gets its first number back.
    auto id = [&](const glm::vec3& p) {
        auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        return ids.emplace(key, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const MeshVertex* v[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]],
                                  &m.vertices[m.indices[t + 2]]};
        const glm::vec3 face = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
        // The cross product's length is twice the triangle's area. Without an area there is no
        // facing to compare with the normals.
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // Counter-clockwise seen from the side the normals point to.
        EXPECT_GT(glm::dot(face, v[0]->normal + v[1]->normal + v[2]->normal), 0.f) << "triangle " << t / 3;
        // Edges are counted with their direction: triangle a, b, c adds a-b, b-c and c-a. A
        // neighbour wound the same way runs along the shared edge backwards, as b-a.
        for (int e = 0; e < 3; ++e) ++edges[{id(v[e]->position), id(v[(e + 1) % 3]->position)}];
    }
    if (!c.closed) return;
    // In a closed surface each directed edge occurs once and so does its reverse. A flipped or
    // doubled triangle gives a count of 2, a hole leaves an edge without its reverse.
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << "edge used twice the same way";
        auto back = edges.find({e.second, e.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(All, MeshShape, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The lightest form whose outline stays within the tolerance: a polygon of n sides is off a circle
// of radius r by r (1 - cos(pi / n)), so at 1.25 pixels 4 sides do up to 4.3 pixels of radius,
// 8 up to 16.4, 12 up to 36.7, and beyond that the full 16.
TEST(MeshLibrary, PicksTheLightestFormWhoseOutlineStaysWithinTheTolerance) {
    struct Case {
        MeshKind kind;
        float radius;
        int level;
    };
    const Case cases[] = {
        {MeshKind::Sphere, 0.f, 3},      {MeshKind::Sphere, 4.f, 3},   {MeshKind::Sphere, 4.6f, 2},
        {MeshKind::Sphere, 16.f, 2},     {MeshKind::Sphere, 17.f, 1},  {MeshKind::Sphere, 36.f, 1},
        {MeshKind::Sphere, 38.f, 0},     {MeshKind::Sphere, 900.f, 0}, {MeshKind::Capsule, 30.f, 1},
        {MeshKind::Cylinder, 10.f, 2},   {MeshKind::Cone, 3.f, 3},
        // The coin keeps 8 sides at its lightest, so it is never drawn as a square.
        {MeshKind::Coin, 3.f, 3},        {MeshKind::Coin, 16.f, 3},    {MeshKind::Coin, 17.f, 1},
        {MeshKind::Coin, 40.f, 0},       {MeshKind::Box, 1.f, 0},      {MeshKind::Plane, 1.f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshLibrary::detailFor(c.kind, c.radius, 1.25f), c.level) << MeshLibrary::name(c.kind) << " " << c.radius;
    EXPECT_EQ(MeshLibrary::detailFor(MeshKind::Sphere, 2.f, 0.f), 0) << "no tolerance, full detail";
}

TEST(MeshLibrary, NamesAsScenesWriteThem) {
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto kind = MeshKind(k);
        EXPECT_EQ(MeshLibrary::find(MeshLibrary::name(kind)), kind);
    }
    EXPECT_FALSE(MeshLibrary::find("Box").has_value());
    EXPECT_FALSE(MeshLibrary::find("").has_value());
    EXPECT_EQ(MeshLibrary::knownNames(), "box, cylinder, capsule, sphere, cone, plane, coin, quad, star, disc");
}

TEST(MeshLibrary, RoundShapesHaveSmoothNormalsAndFlatOnesFaceNormals) {
    // A sphere's normal points away from its centre; a box's is the face's axis.
    for (const MeshVertex& v : MeshLibrary::get(MeshKind::Sphere).vertices)
        EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1.f, 1e-4f);
    // For a normal of length 1 this sum is 1 only along an axis; a diagonal one would give about
    // 1.73.
    for (const MeshVertex& v : MeshLibrary::get(MeshKind::Box).vertices)
        EXPECT_FLOAT_EQ(std::abs(v.normal.x) + std::abs(v.normal.y) + std::abs(v.normal.z), 1.f);
    // The coin faces along z: its two faces' normals are +z and -z.
    int front = 0, back = 0;
    for (const MeshVertex& v : MeshLibrary::get(MeshKind::Coin).vertices) {
        front += v.normal.z > 0.999f;
        back += v.normal.z < -0.999f;
    }
    // Each face is a fan: one centre and one vertex per segment, 21 for 20 segments. The rim's own
    // vertices have sideways normals and are not counted.
    EXPECT_EQ(front, 1 + MeshLibrary::kCoinSegments);
    EXPECT_EQ(back, 1 + MeshLibrary::kCoinSegments);
    EXPECT_EQ(MeshLibrary::get(MeshKind::Quad).vertices[0].normal, glm::vec3(0.f, 0.f, -1.f));
}

// Solid shapes are baked darker at their foot and on their undersides than at their top; flat ones
// and sprites stay open, and the disc fades out at its edge.
TEST(MeshLibrary, BakedOcclusionDarkensFeetAndUndersides) {
    for (const MeshData* m : {&MeshLibrary::get(MeshKind::Box), &MeshLibrary::get(MeshKind::Sphere),
                              &MeshLibrary::get(MeshKind::Capsule), &MeshLibrary::longBox(8),
                              &MeshLibrary::lowDetail(MeshKind::Cylinder, 2)}) {
        float lowest = 1.f, highest = 0.f, belowMax = 0.f;
        for (const MeshVertex& v : m->vertices) {
            EXPECT_GT(v.occlusion, 0.f);
            EXPECT_LE(v.occlusion, 1.f);
            lowest = std::min(lowest, v.occlusion);
            highest = std::max(highest, v.occlusion);
            if (v.normal.y < -0.99f) belowMax = std::max(belowMax, v.occlusion);
        }
        EXPECT_NEAR(highest, 1.f, 1e-5f);
        EXPECT_LT(lowest, 0.6f);
        EXPECT_LT(belowMax, 0.7f); // what faces the ground sees little of the sky
    }
    for (MeshKind k : {MeshKind::Plane, MeshKind::Quad, MeshKind::Coin, MeshKind::Star})
        for (const MeshVertex& v : MeshLibrary::get(k).vertices) {
            EXPECT_EQ(v.occlusion, 1.f);
            EXPECT_EQ(v.opacity, 1.f);
        }
    const MeshData& disc = MeshLibrary::get(MeshKind::Disc);
    for (const MeshVertex& v : disc.vertices) {
        const float r = glm::length(v.position);
        if (r < 1e-6f) {
            EXPECT_EQ(v.opacity, 1.f);
        }
        if (r > 0.49f) {
            EXPECT_EQ(v.opacity, 0.f);
        }
    }
}

} // namespace
} // namespace canopy
