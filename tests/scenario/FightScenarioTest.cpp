// A run of the real game against a karate fighter standing in the middle lane (fight-course.json).
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {
const std::string kFightCourse =
    std::string("--course ") + CANOPY_SOURCE_DIR + "/tests/scenario/fight-course.json " + scenario::bareTrackContent();

std::vector<std::string> enemyActions(const Outcome& r) {
    std::vector<std::string> out;
    for (auto& e : r.eventsOf("enemy")) out.push_back(e["action"].get<std::string>());
    return out;
}
} // namespace

// At 11 s the runner is inside the fight zone (z about 270, the fighter at 300): a tap kicks, the fighter
// is beaten when the runner reaches it, and the run goes on past it. Without the tap the runner dies
// against it and it staggers.
TEST(FightScenario, ATapInTheFightZoneBeatsTheFighterAndTheRunGoesOn) {
    Game g;
    g.markTutorialDone(); // a crash in the tutorial puts the runner back instead of ending the run
    Outcome r = g.play("--play --seconds 16 " + kFightCourse, "11.0 tap 270 480\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(enemyActions(r), (std::vector<std::string>{"taunt", "beaten"})) << r.output;
    EXPECT_TRUE(r.eventsOf("hit").empty());
    const auto sounds = r.soundIds();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) { return s.rfind("PlayerKarate", 0) == 0; }));
    const double beaten = r.eventsOf("enemy")[1]["t"].get<double>();
    const double zAtBeat = r.at(beaten)["pos"][2].get<double>();
    EXPECT_NEAR(zAtBeat, 290.0, 1.0) << "the kick lands 10 units short of the fighter";
    const auto& last = r.frames.back();
    EXPECT_FALSE(last["gameOver"].get<bool>());
    EXPECT_GT(last["pos"][2].get<double>(), 400.0) << "well past the fighter";
    EXPECT_EQ(last["state"], "OnGameRunning");

    Outcome crash = g.play("--play --seconds 14 " + kFightCourse);
    ASSERT_EQ(crash.exitCode, 0) << crash.output;
    EXPECT_EQ(enemyActions(crash), (std::vector<std::string>{"taunt", "stagger"}));
    ASSERT_EQ(crash.eventsOf("hit").size(), 1u);
    EXPECT_EQ(crash.eventsOf("hit")[0]["result"], "death");
}
