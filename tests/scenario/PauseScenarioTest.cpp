// Pauses that fall into the game's waits: the start countdown and the tutorial's retry count only
// time in play, so a pause (the back key, or the window losing the focus) neither shortens nor ends
// them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {

// The first frame at or after `from` whose z is past (or, with `back`, before) `z`.
double firstAt(const Outcome& r, double from, double z, bool back = false) {
    for (const auto& f : r.frames) {
        if (f["t"].get<double>() < from) continue;
        const double fz = f["pos"][2].get<double>();
        if (back ? fz < z : fz > z) return f["t"].get<double>();
    }
    return -1.0;
}

// How long the game stood in the pause state.
double paused(const Outcome& r) {
    double since = -1.0, total = 0.0;
    for (const auto& e : r.eventsOf("state")) {
        const double t = e["t"].get<double>();
        if (e["name"] == "onPauseGame") since = t;
        else if (since >= 0.0) total += t - since, since = -1.0;
    }
    return total;
}

std::string at(double t, const char* what) {
    char b[96];
    std::snprintf(b, sizeof b, "%.4f %s\n", t, what);
    return b;
}

} // namespace

// Paused for 3 s in the middle of a pulse of the countdown: the run starts after 4 s of unpaused
// countdown all the same.
TEST(PauseScenario, ThePauseHoldsTheStartCountdown) {
    Game g;
    g.markTutorialDone();
    const Outcome r = g.play("--play --seconds 10 " + scenario::bareTrackContent(), "2.25 key tap Escape\n5.25 key tap Escape\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const double pause = paused(r);
    ASSERT_NEAR(pause, 3.0, 0.05);
    const double runs = firstAt(r, 0.0, 0.05);
    ASSERT_GT(runs, 0.0);
    EXPECT_NEAR(runs - pause, 4.0, 0.07) << "the countdown's time in play";
}

// The tutorial's crash at the lane-change lesson, paused 0.6 s after it for 4 s: the retry comes 4 s
// of play after the crash and the tutorial run goes on (no game over from the watchdog).
TEST(PauseScenario, ThePauseHoldsTheTutorialsRetry) {
    double crashed = -1.0, crashZ = 0.0;
    {
        Game probe;
        const Outcome r = probe.play("--play --seconds 20");
        for (const auto& h : r.eventsOf("hit"))
            if (h["result"] == "death") {
                crashed = h["t"].get<double>();
                break;
            }
        ASSERT_GT(crashed, 0.0) << "the runner that does not steer crashes at the first lesson";
        crashZ = r.at(crashed)["pos"][2].get<double>();
    }
    Game g;
    const Outcome r = g.play("--play --seconds " + std::to_string(crashed + 12.0),
                             at(crashed + 0.6, "key tap Escape") + at(crashed + 4.6, "key tap Escape"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const double pause = paused(r);
    ASSERT_NEAR(pause, 4.0, 0.05);
    const double back = firstAt(r, crashed, crashZ - 100.0, true);
    ASSERT_GT(back, 0.0) << "the runner is put back";
    EXPECT_NEAR(back - crashed - pause, 4.0, 0.07);
    for (const auto& s : r.stateNames()) EXPECT_NE(s, "onGameOver");
}
