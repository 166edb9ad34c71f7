#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/GraphicsQuality.h"
#include "platform/render/Sky.h"
#include "platform/store/Store.h"

namespace canopy {
namespace {

// The gradient runs from the horizon's colour up to the zenith's, and is the horizon's below it.
TEST(Sky, GradientRunsFromTheHorizonUp) {
    SkyLook look;
    look.horizon = {0.6f, 0.8f, 0.9f};
    look.zenith = {0.2f, 0.4f, 0.9f};
    const glm::vec3 atHorizon = Sky::gradient(look, {0.f, 0.f, 1.f});
    const glm::vec3 below = Sky::gradient(look, glm::normalize(glm::vec3(0.f, -0.5f, 1.f)));
    const glm::vec3 up = Sky::gradient(look, {0.f, 1.f, 0.f});
    const glm::vec3 mid = Sky::gradient(look, glm::normalize(glm::vec3(0.f, 0.4f, 1.f)));
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(atHorizon[c], look.horizon[c], 1e-5f);
        EXPECT_NEAR(below[c], look.horizon[c], 1e-5f);
        EXPECT_NEAR(up[c], look.zenith[c], 1e-5f);
    }
    EXPECT_LT(mid.r, look.horizon.r);
    EXPECT_GT(mid.r, look.zenith.r);
}

// The sun's disc is on the side the light comes from, ahead of the camera and low enough to be seen,
// whether the sun stands behind the camera (the game's) or ahead of it.
TEST(Sky, SunDiscIsAheadOnTheLightsSide) {
    const struct {
        glm::vec3 light;
        float side; // +1: to the right
    } cases[] = {{{-0.32f, -0.77f, 0.56f}, 1.f}, {{0.4f, -0.6f, -0.7f}, -1.f}, {{0.f, -1.f, 0.f}, 0.f}};
    for (const auto& c : cases) {
        const glm::vec3 d = Sky::sunDisc(glm::normalize(c.light));
        EXPECT_NEAR(glm::length(d), 1.f, 1e-5f);
        EXPECT_GT(d.z, 0.95f);
        EXPECT_GT(d.y, 0.04f);
        EXPECT_LT(d.y, 0.1f);
        if (c.side != 0.f) EXPECT_GT(d.x * c.side, 0.1f);
        else EXPECT_NEAR(d.x, 0.f, 1e-4f);
    }
}

// The mesh is whole triangles over its own vertices; the details (clouds, hills) are optional and
// the look is rebuilt from what it shows, so the same look gives the same mesh.
TEST(Sky, BuildsTheDomeWithOrWithoutDetails) {
    SkyLook look;
    std::vector<SkyVertex> v, plainV;
    std::vector<uint32_t> i, plainI;
    Sky::build(look, v, i);
    look.details = false;
    Sky::build(look, plainV, plainI);
    for (const auto* idx : {&i, &plainI}) {
        ASSERT_EQ(idx->size() % 3, 0u);
        EXPECT_GT(idx->size(), 300u);
    }
    for (uint32_t k : i) ASSERT_LT(k, v.size());
    EXPECT_GT(v.size(), plainV.size() + 200);
    // Nothing below the hills' foot: below the horizon the clear colour shows.
    for (const SkyVertex& s : v) {
        EXPECT_NEAR(glm::length(s.direction), 1.f, 1e-4f);
        EXPECT_GT(s.direction.y, -0.06f);
    }
    std::vector<SkyVertex> again;
    std::vector<uint32_t> againI;
    look.details = true;
    Sky::build(look, again, againI);
    EXPECT_EQ(againI, i);
}

struct QualityTest : ::testing::Test {
    void SetUp() override {
        Store::get().clearForTest();
        GraphicsQuality::set(2);
        GraphicsQuality::startMeasuring(false);
    }
    void TearDown() override {
        GraphicsQuality::set(2);
        GraphicsQuality::startMeasuring(false);
    }
};

TEST_F(QualityTest, LevelFollowsTheFrameTime) {
    const struct {
        double seconds;
        int measured, level;
    } cases[] = {{0.004, 2, 2}, {0.0083, 2, 2}, {0.0084, 2, 1}, {0.0167, 2, 1}, {0.0084, 1, 0},
                 {0.2, 1, 0},   {0.2, 0, 0},    {0.005, 0, 0},  {0.005, 7, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsQuality::levelForFrameTime(c.seconds, c.measured), c.level) << c.seconds << " at " << c.measured;
}

// Without a stored choice, the first frames decide: a level whose median misses the budget gives
// way to the next, measured afresh after its own start-up frames, until one meets it (or 0). A level
// that misses by a little gets a second set of frames straight after the first, and stays if that
// set meets the budget. The choice is stored once; start-up frames and a few slow ones do not count.
TEST_F(QualityTest, FirstSecondsStepDownToTheLevelThatMeetsTheBudget) {
    constexpr int kSkip = GraphicsQuality::kFramesSkipped, kSet = GraphicsQuality::kFramesMeasured;
    const struct {
        double first[3], second[3]; // a frame at levels 0, 1, 2: in a level's first and second set
        int level, frames;
    } machines[] = {
        {{0.003, 0.004, 0.006}, {0.003, 0.004, 0.006}, 2, kSkip + kSet},           // fast: stays at 2
        {{0.006, 0.008, 0.012}, {0.006, 0.008, 0.012}, 1, 2 * (kSkip + kSet)},     // 2 misses, 1 meets
        {{0.007, 0.011, 0.014}, {0.007, 0.011, 0.014}, 0, 3 * (kSkip + kSet)},     // only 0 meets
        {{0.020, 0.025, 0.030}, {0.020, 0.025, 0.030}, 0, 3 * (kSkip + kSet)},     // nothing meets: 0 all the same
        {{0.006, 0.008, 0.0090}, {0.006, 0.008, 0.0080}, 2, kSkip + 2 * kSet},     // a near miss, then a clean set
        {{0.006, 0.008, 0.0090}, {0.006, 0.008, 0.0088}, 1, 2 * (kSkip + kSet) + kSet}, // missed twice
        {{0.006, 0.0089, 0.0095}, {0.006, 0.0089, 0.0095}, 0, 3 * (kSkip + kSet) + kSet}, // 2 far, 1 near
    };
    for (const auto& m : machines) {
        Store::get().clearForTest();
        GraphicsQuality::set(2);
        EXPECT_FALSE(GraphicsQuality::load());
        GraphicsQuality::startMeasuring(true);
        bool chose = false;
        int frames = 0, sinceChange = 0, last = GraphicsQuality::level();
        for (; frames < 4000 && !chose; ++frames) {
            if (GraphicsQuality::level() != last) {
                last = GraphicsQuality::level();
                sinceChange = 0;
            }
            const int n = sinceChange++;
            const int level = GraphicsQuality::level();
            const double work = n < kSkip + kSet ? m.first[level] : m.second[level];
            chose = GraphicsQuality::noteFrame(n < kSkip ? 0.5 : (frames % 10 == 0 ? 0.08 : work));
        }
        const int expect = m.level;
        EXPECT_TRUE(chose) << expect;
        EXPECT_EQ(frames, m.frames) << expect;
        EXPECT_EQ(GraphicsQuality::level(), expect);
        EXPECT_EQ(Store::get().getInt(GraphicsQuality::kStoreKey, -1), expect);
        EXPECT_FALSE(GraphicsQuality::measuring());
        EXPECT_FALSE(GraphicsQuality::noteFrame(0.5)); // decided: no more counting
        EXPECT_EQ(GraphicsQuality::level(), expect);
    }
}

// A measured frame costs its work and the swap that copies it out, but not a swap that waited for
// the display.
TEST_F(QualityTest, FrameCostLeavesOutASwapThatWaitedForTheDisplay) {
    const struct {
        double work, swap, cost;
    } cases[] = {{0.007, 0.0008, 0.0078},
                 {0.007, GraphicsQuality::kSwapCounted, 0.007 + GraphicsQuality::kSwapCounted},
                 {0.007, 0.0025, 0.007},
                 {0.005, 0.0117, 0.005}, // vsync: the rest of the period
                 {0.007, -0.001, 0.007}};
    for (const auto& c : cases)
        EXPECT_NEAR(GraphicsQuality::frameCost(c.work, c.swap), c.cost, 1e-12) << c.work << " + " << c.swap;
}

// A stored value is used as it is; one out of range is clamped and reported.
TEST_F(QualityTest, StoredValueWinsAndIsClamped) {
    const struct {
        int stored, level;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-3, 0}};
    for (const auto& c : cases) {
        Store::get().setInt(GraphicsQuality::kStoreKey, c.stored);
        EXPECT_TRUE(GraphicsQuality::load());
        EXPECT_EQ(GraphicsQuality::level(), c.level) << c.stored;
    }
    GraphicsQuality::set(0);
    EXPECT_FALSE(GraphicsQuality::shadows());
    EXPECT_FALSE(GraphicsQuality::skyDetails());
    EXPECT_LT(GraphicsQuality::particleShare(), 0.5f);
}

} // namespace
} // namespace canopy
