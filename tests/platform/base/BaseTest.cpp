/*
 * Checks the random source and the small maths helpers by their results alone. The random tests
 * seed first, because the generator is shared state that moves on with each draw. The maths calls
 * depend only on their arguments, except that smoothDamp also carries its speed from call to call
 * through a reference.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>

#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"

using namespace canopy;

TEST(RandomTest, IntegerRangesAreHalfOpenAndCoverEveryValue) {
    Random::seed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    // Two thousand draws from three values make a missing one practically impossible, and the
    // fixed seed keeps the outcome the same from run to run.
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(Random::range(5, 5), 5); // an empty range gives its minimum
}

TEST(RandomTest, FloatRangesAreClosedAndPointsStayInTheBall) {
    Random::seed(1);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::range(0.f, 1.f);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.f - 1e-4f);
    for (int i = 0; i < 1000; ++i) ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.f + 1e-6f);
}

TEST(RandomTest, TheSameSeedGivesTheSameStream) {
    Random::seed(99);
    const int a = Random::range(0, 1000000);
    const float b = Random::range(-5.f, 5.f);
    Random::seed(99);
    EXPECT_EQ(Random::range(0, 1000000), a);
    EXPECT_EQ(Random::range(-5.f, 5.f), b);
}

TEST(MathTest, RoundingSendsHalvesToTheEvenNeighbour) {
    // 2.5 tells the two rules apart: it goes to the even 2, where rounding halves away from zero
    // would give 3.
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {1.4f, 1}, {-1.6f, -2}};
    for (auto [v, want] : cases) EXPECT_EQ(roundToInt(v), want) << v;
}

TEST(MathTest, SmoothDampApproachesWithoutPassingTheTarget) {
    float v = 0.f, y = 0.f;
    // The same v must go into each call, since it holds the speed reached so far.
    for (int i = 0; i < 30; ++i) y = smoothDamp(y, 10.f, v, 0.3f, 1.f / 60.f);
    EXPECT_GT(y, 6.f); // about 0.5 s: most of the way
    EXPECT_LT(y, 10.f);
    for (int i = 0; i < 600; ++i) {
        y = smoothDamp(y, 10.f, v, 0.3f, 1.f / 60.f);
        ASSERT_LE(y, 10.f);
    }
    EXPECT_NEAR(y, 10.f, 1e-3f);
    // Running so fast that the step would pass the target: it lands on it with the speed zeroed.
    float v2 = 1000.f;
    EXPECT_EQ(smoothDamp(9.9f, 10.f, v2, 0.3f, 0.1f), 10.f);
    EXPECT_EQ(v2, 0.f);
}

TEST(MathTest, LerpAndSmoothstepClamp) {
    EXPECT_EQ(lerp(2.f, 4.f, 1.5f), 4.f);
    // Without the clamp, a factor of -1 would run on to 0 instead of stopping at 2.
    EXPECT_EQ(lerp(2.f, 4.f, -1.f), 2.f);
    EXPECT_EQ(smoothstep01(0.5f), 0.5f);
    EXPECT_EQ(smoothstep01(2.f), 1.f);
}
