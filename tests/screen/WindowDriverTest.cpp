// The window driver's arithmetic: the default window size and the frame pacing, on a made-up clock.
#include <gtest/gtest.h>

#include <vector>

#include "app/FramePacer.h"
#include "app/WindowDriver.h"

using namespace canopy::app;

TEST(WindowSize, FitsTheScreenItOpensOnOrKeepsTheRememberedSize) {
    struct Case {
        int usableW, usableH, storedW, storedH, w, h;
    } cases[] = {
        {1366, 768, 0, 0, 388, 691},     // a 768-px laptop: 90 % of the height, 9:16
        {1920, 1080, 0, 0, 540, 960},    // never above 960 px
        {0, 0, 0, 0, 364, 648},          // the screen unknown: what fits 1280x720
        {1920, 1080, 800, 600, 800, 600}, // remembered
        {1280, 720, 1600, 1000, 1280, 720}, // remembered, but never larger than the screen
        {1920, 1080, 30, 900, 540, 960},  // a damaged remembered size is not used
    };
    for (const Case& c : cases) {
        const WindowSize s = defaultWindowSize(c.usableW, c.usableH, c.storedW, c.storedH);
        EXPECT_EQ(s.width, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(s.height, c.h) << c.usableW << "x" << c.usableH;
    }
}

namespace {
// Frames of `work` ns each, paced on a clock that only the loop moves; a sleep ends `lateBy` late.
std::vector<FramePacer::Nanos> paced(FramePacer& p, int frames, FramePacer::Nanos work, FramePacer::Nanos lateBy,
                                     FramePacer::Nanos swap = 0) {
    std::vector<FramePacer::Nanos> starts;
    FramePacer::Nanos now = 1'000'000'000;
    for (int i = 0; i < frames; ++i) {
        const FramePacer::Nanos wait = p.waitBefore(now);
        if (wait > 0) now += wait + lateBy;
        starts.push_back(now);
        now += work + swap;
        p.noteSwap(swap);
    }
    return starts;
}
} // namespace

TEST(FramePacer, HoldsExactlyTheRequestedRateWhenSleepsEndLate) {
    FramePacer p(60.0);
    // Each sleep ends 0.7 ms late (a whole-millisecond sleep ended up to a millisecond early or late).
    const auto starts = paced(p, 601, 4'000'000, 700'000);
    const double seconds = double(starts.back() - starts.front()) * 1e-9;
    EXPECT_NEAR(600.0 / seconds, 60.0, 0.05);
    // A long hitch does not make the next frames rush to catch up.
    FramePacer q(60.0);
    EXPECT_EQ(q.waitBefore(0), 0);
    EXPECT_GT(q.waitBefore(5'000'000), 0);
    EXPECT_EQ(q.waitBefore(200'000'000), 0);          // 0.2 s late: start counting again
    EXPECT_NEAR(double(q.waitBefore(201'000'000)), 15'666'667.0, 2.0);
}

TEST(FramePacer, LetsAVsyncedDisplayPaceButNotAFasterOne) {
    FramePacer p(60.0);
    p.setDisplayRate(60.0);
    paced(p, 30, 2'000'000, 0, 14'000'000); // swaps that wait for the display
    EXPECT_TRUE(p.displayPaces());
    EXPECT_EQ(p.waitBefore(FramePacer::now()), 0);
    paced(p, 30, 15'000'000, 0, 1'600'000); // heavy frames leave short swaps: still the display's pace
    EXPECT_TRUE(p.displayPaces());
    paced(p, 30, 2'000'000, 0, 100'000); // vsync went away (a window moved to another screen)
    EXPECT_FALSE(p.displayPaces());
    const auto after = paced(p, 61, 2'000'000, 0, 100'000); // and the pacer holds 60 again
    EXPECT_NEAR(60.0 / (double(after.back() - after.front()) * 1e-9), 60.0, 0.5);

    FramePacer fast(60.0);
    fast.setDisplayRate(100.0); // would run at 100 if left to the display
    paced(fast, 30, 1'000'000, 0, 9'000'000);
    EXPECT_FALSE(fast.displayPaces());
}

TEST(FrameTimes, NearestRankPercentilesAndRate) {
    std::vector<double> t;
    for (int i = 1; i <= 100; ++i) t.push_back(i * 1e-3); // 1..100 ms, shuffled below
    std::reverse(t.begin(), t.end());
    const FrameTimeSummary s = summarizeFrameTimes(t.data(), int(t.size()));
    EXPECT_DOUBLE_EQ(s.p50, 50.0);
    EXPECT_DOUBLE_EQ(s.p95, 95.0);
    EXPECT_DOUBLE_EQ(s.p99, 99.0);
    EXPECT_NEAR(s.fps, 100.0 / 5.05, 1e-9);
    EXPECT_EQ(summarizeFrameTimes(t.data(), 0).fps, 0.0);
}
