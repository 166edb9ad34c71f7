#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/ShaderGlobals.h"
#include "platform/render/WorldBend.h"

namespace canopy {
namespace {

class ShaderGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ShaderGlobals::clear(); }
    void TearDown() override { ShaderGlobals::clear(); }
};

TEST_F(ShaderGlobalsTest, ValuesAreKeptByNameAndUnsetNamesGiveTheDefault) {
    EXPECT_FALSE(ShaderGlobals::has("_V_CW_X_Bend_Size"));
    EXPECT_FLOAT_EQ(ShaderGlobals::getFloat("_V_CW_X_Bend_Size", 7.f), 7.f);

    ShaderGlobals::setFloat("_V_CW_X_Bend_Size", 1.5f);
    ShaderGlobals::setFloat("_V_CW_Y_Bend_Size", -2.f);
    ShaderGlobals::setFloat("_V_CW_X_Bend_Size", 3.f); // overwrites, does not add
    EXPECT_FLOAT_EQ(ShaderGlobals::getFloat("_V_CW_X_Bend_Size", 7.f), 3.f);
    EXPECT_FLOAT_EQ(ShaderGlobals::getFloat("_V_CW_Y_Bend_Size"), -2.f);
    // Names are case-sensitive, as the shader's are.
    EXPECT_FLOAT_EQ(ShaderGlobals::getFloat("_v_cw_x_bend_size", 9.f), 9.f);

    ShaderGlobals::setVector("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(ShaderGlobals::getVector("_Tint"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // Floats and vectors share one table: a vector read as a float gives its x, and a float read
    // as a vector has zeros in the other three components.
    EXPECT_FLOAT_EQ(ShaderGlobals::getFloat("_Tint"), 0.1f);
    EXPECT_EQ(ShaderGlobals::getVector("_V_CW_X_Bend_Size"), glm::vec4(3.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(ShaderGlobals::getVector("_Missing", glm::vec4(1.f)), glm::vec4(1.f));
}

TEST_F(ShaderGlobalsTest, TheBendReadsTheFiveGlobalsAndGrowsWithTheSquareOfTheDistanceAhead) {
    ShaderGlobals::setFloat(bend::kXSize, 1.f);
    ShaderGlobals::setFloat(bend::kYSize, 2.f);
    ShaderGlobals::setFloat(bend::kZSize, 0.f);
    ShaderGlobals::setFloat(bend::kZBias, 5.f);
    ShaderGlobals::setFloat(bend::kCameraOffset, 10.f);
    const WorldBend b = WorldBend::current();
    EXPECT_FLOAT_EQ(b.xSize, 1.f);
    EXPECT_FLOAT_EQ(b.bias, 5.f);
    EXPECT_FLOAT_EQ(b.cameraOffset, 10.f);

    // The flat part ends at z = 100 + 10 + 5 = 115.
    const glm::vec3 camera(3.f, 4.f, 100.f);
    // Up to camera z + offset + bias nothing moves, behind the camera included.
    for (float z : {50.f, 100.f, 115.f}) EXPECT_EQ(b.apply({1.f, 0.f, z}, camera), glm::vec3(1.f, 0.f, z)) << z;
    // 100 units past the flat part: 0.001 * 100^2 = 10, times each size.
    const glm::vec3 far = b.apply({1.f, 0.f, 215.f}, camera);
    // The x size pushes to the positive side, the y size pushes down: 0 - 10 * 2 = -20. z is
    // unchanged.
    EXPECT_FLOAT_EQ(far.x, 1.f + 10.f);
    EXPECT_FLOAT_EQ(far.y, -20.f);
    EXPECT_FLOAT_EQ(far.z, 215.f);
    // Twice as far, four times the bend.
    EXPECT_FLOAT_EQ(b.apply({1.f, 0.f, 315.f}, camera).y, -80.f);

    // The point is level with the camera in z, so only the sideways term acts: 13 - 3 = 10 and
    // 0.001 * 10^2 = 0.1 downwards. -7 is 10 units to the other side and sinks equally.
    WorldBend roll;
    roll.zSize = 1.f;
    EXPECT_FLOAT_EQ(roll.apply({13.f, 0.f, 100.f}, camera).y, -0.1f); // 10 units to the side
    EXPECT_FLOAT_EQ(roll.apply({-7.f, 0.f, 100.f}, camera).y, -0.1f);
}

// Culling tests a mesh's bounding sphere where the bend puts it: every bent point of the sphere must
// lie in the bound, for bends either way, spheres across the pivot and across the camera's x, and
// the bound must follow the bent centre (not merely grow without end).
TEST_F(ShaderGlobalsTest, TheBentBoundHoldsEveryBentPointOfTheSphere) {
    struct Case {
        WorldBend bend;
        glm::vec3 centre;
        float radius;
    };
    const glm::vec3 camera(2.f, 6.f, 40.f);
    const Case cases[] = {
        {{0.f, 1.f, 0.f, 0.f, 0.f}, {0.f, 3.f, 200.f}, 5.f},
        {{-0.5f, 1.5f, 0.4f, 10.f, 5.f}, {-25.f, 9.f, 300.f}, 12.f},
        {{0.5f, -1.f, -0.3f, 10.f, 5.f}, {3.f, 0.f, 58.f}, 8.f},   // across the pivot and the camera's x
        {{0.3f, 0.8f, 0.2f, 0.f, 0.f}, {0.f, 2.f, 10.f}, 2.f},     // behind the pivot: not moved
        {{1.f, 1.f, 1.f, 0.f, 0.f}, {40.f, 0.f, 400.f}, 150.f},
    };
    for (const Case& c : cases) {
        const WorldBend::Sphere b = c.bend.bound(c.centre, c.radius, camera);
        const glm::vec3 bentCentre = c.bend.apply(c.centre, camera);
        EXPECT_LE(glm::length(b.centre - bentCentre), b.radius - c.radius + 1e-3f);
        for (int i = 0; i < 400; ++i) {
            // Points on the sphere and inside it, spread by a fixed sequence.
            const float u = float(i % 20) / 19.f * 2.f - 1.f, a = float(i / 20) / 20.f * 6.2832f;
            const float ring = std::sqrt(std::max(0.f, 1.f - u * u)) * (i % 3 ? 1.f : 0.5f);
            const glm::vec3 p = c.centre + c.radius * glm::vec3(ring * std::cos(a), u, ring * std::sin(a));
            const glm::vec3 q = c.bend.apply(p, camera);
            EXPECT_LE(glm::length(q - b.centre), b.radius * 1.0001f + 1e-3f) << "case at z " << c.centre.z << ", point " << i;
        }
    }
    EXPECT_EQ(WorldBend{}.bound({1.f, 2.f, 3.f}, 4.f, camera).radius, 4.f);
}

} // namespace
} // namespace canopy
