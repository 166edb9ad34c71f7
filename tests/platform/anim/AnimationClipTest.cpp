/*
 * Builds clips in code, without an animator, and checks the curves sampled from them. Keys are
 * added first, then prepare() is called, and after that findCurve() gives the curve to sample. The
 * cases cover linear and smooth interpolation, the two forms of rotation key, and the mapping of
 * time into a clip.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"

namespace canopy {
namespace {

// The absolute value is there because q and -q are the same rotation, and the min because rounding
// can push the dot product above 1, where acos gives NaN. For a quarter turn the dot is 0.7071,
// acos gives 45 degrees, and doubling gives 90.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::fabs(glm::dot(a, b)))));
}

TEST(AnimationClip, LinearCurvesInterpolateAndHoldOutsideTheirKeys) {
    AnimationClip c("c", 2.f, false);
    c.addPositionKey("a", 1.f, {10, 0, 0});
    c.addPositionKey("a", 0.5f, {0, 0, 0}); // out of order: prepare sorts
    c.prepare();
    const AnimCurve* k = c.findCurve("a", AnimChannel::Position);
    ASSERT_TRUE(k);
    EXPECT_EQ(c.findCurve("a", AnimChannel::Scale), nullptr);
    struct {
        // 0.75 lies half way between the keys at 0.5 and 1, so x is 5. The times 0 and 1.9 lie
        // outside the keys and take the nearest key's value.
        float t, x;
    } cases[] = {{0.f, 0.f}, {0.5f, 0.f}, {0.75f, 5.f}, {1.f, 10.f}, {1.9f, 10.f}};
    for (auto& cs : cases) EXPECT_NEAR(k->sampleVector(cs.t).x, cs.x, 1e-5f) << cs.t;
}

TEST(AnimationClip, SmoothCurvesPassThroughTheirKeysAndLoopWithoutAKink) {
    AnimationClip c("swing", 1.f, true);
    for (auto [t, v] : {std::pair{0.f, 0.f}, {0.25f, 1.f}, {0.5f, 0.f}, {0.75f, -1.f}, {1.f, 0.f}})
        c.addEulerKey("leg", t, {v * 40.f, 0, 0}, AnimInterpolation::Smooth);
    c.prepare();
    const AnimCurve* k = c.findCurve("leg", AnimChannel::Rotation);
    ASSERT_TRUE(k);
    EXPECT_NEAR(angleBetween(k->sampleRotation(0.25f), eulerDegreesToQuat({40, 0, 0})), 0.f, 0.05f);
    // Cubic: between 0 and the peak it runs ahead of a straight line (a sine-like swing).
    float x = glm::degrees(glm::pitch(k->sampleRotation(0.125f)));
    // A straight line from 0 to 40 would give 20 here, half way to the peak.
    EXPECT_GT(x, 21.f);
    EXPECT_LT(x, 40.f);
    // Through the loop point the slope is the same on both sides.
    float before = k->sampleVector(0.99f).x, after = k->sampleVector(0.01f).x;
    // The curve is 0 at the loop point, so equal slopes on both sides make these two samples equal
    // in size and opposite in sign.
    EXPECT_NEAR(before, -after, 0.05f);
    EXPECT_LT(before, 0.f);
}

TEST(AnimationClip, EulerKeysTurnTheLongWayAndQuaternionKeysTheShortWay) {
    AnimationClip c("spin", 1.f, false);
    c.addEulerKey("e", 0.f, {0, 0, 0});
    c.addEulerKey("e", 1.f, {0, 360, 0});
    c.addRotationKey("q", 0.f, eulerDegreesToQuat({0, 0, 0}));
    c.addRotationKey("q", 1.f, eulerDegreesToQuat({0, 270, 0}));
    c.prepare();
    glm::quat e = c.findCurve("e", AnimChannel::Rotation)->sampleRotation(0.5f);
    glm::quat q = c.findCurve("q", AnimChannel::Rotation)->sampleRotation(0.5f);
    // Euler keys blend the angles themselves, 0 to 360, so half way is 180. As quaternions the two
    // end keys are one and the same rotation and nothing would turn.
    EXPECT_NEAR(angleBetween(e, eulerDegreesToQuat({0, 180, 0})), 0.f, 0.01f);
    // 270 degrees is also -90, the shorter way round, so half way is -45.
    EXPECT_NEAR(angleBetween(q, eulerDegreesToQuat({0, -45, 0})), 0.f, 0.01f);
}

TEST(AnimationClip, WrapTimeLoopsOrHolds) {
    AnimationClip loop("l", 0.5f, true), once("o", 0.5f, false);
    // 1.2 is two loops of 0.5 with 0.2 left over, and -0.1 counts back from the end to 0.4.
    EXPECT_NEAR(loop.wrapTime(1.2f), 0.2f, 1e-5f);
    EXPECT_NEAR(loop.wrapTime(-0.1f), 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(once.wrapTime(1.2f), 0.5f);
    EXPECT_FLOAT_EQ(once.wrapTime(-1.f), 0.f);
}

} // namespace
} // namespace canopy
