// The first run's tutorial in the real game: every lesson gets passed by each move its hand shows,
// its messages stay readable, a crash sends the runner back to the lesson it failed, and no fighter
// stands anywhere but where the kick is taught.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {

const std::set<std::string> kMessageZones = {"welcome", "learn", "swipeInfo", "rollInfo", "jumpInfo", "karate",
                                             "combatMode", "great1", "great2", "great3", "great4", "ready"};

std::string script(const std::vector<std::string>& moves, size_t count) {
    std::string s;
    for (size_t i = 0; i < count && i < moves.size(); ++i) s += moves[i] + "\n";
    return s;
}

std::vector<nlohmann::json> deaths(const Outcome& r) {
    std::vector<nlohmann::json> out;
    for (const auto& h : r.eventsOf("hit"))
        if (h["result"] == "death") out.push_back(h);
    return out;
}

} // namespace

TEST(TutorialScenario, EveryMoveTheHandShowsGetsThroughItsLessonAndEachMessageStaysItsTime) {
    for (const char* sideways : {"left", "right"}) {
        SCOPED_TRACE(sideways);
        const auto moves = scenario::tutorialMoves("--play", "", sideways);
        Game g;
        const Outcome r = g.play("--play --seconds 50", script(moves, moves.size()));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> zones;
        double lastMessage = -10.0;
        for (const auto& e : r.eventsOf("tutorial")) {
            zones.push_back(e["zone"]);
            if (!kMessageZones.count(e["zone"])) continue;
            const double t = e["t"].get<double>();
            EXPECT_GE(t - lastMessage, 2.5) << e["zone"] << " replaces the message before it too soon";
            lastMessage = t;
        }
        const std::vector<std::string> lesson = {"welcome", "learn", "swipeInfo", "handSwipe", "great1", "rollInfo",
                                                 "handRoll", "great2", "jumpInfo", "handJump", "great3", "karate",
                                                 "combatMode", "handTap", "great4", "ready"};
        EXPECT_EQ(zones, lesson);
        // No crash on the way (the regular track after the tutorial is not steered through).
        const auto tutorial = r.eventsOf("tutorial");
        const double done = tutorial.empty() ? 1e9 : tutorial.back()["t"].get<double>();
        for (const auto& d : deaths(r)) EXPECT_GT(d["t"].get<double>(), done) << d.dump();
        int beaten = 0;
        for (const auto& e : r.eventsOf("enemy")) beaten += e["action"] == "beaten";
        EXPECT_EQ(beaten, 1) << "the tap the hand shows kicks the fighter";
    }
}

// Each lesson failed in turn (the moves of the lessons before it made): the crash puts the runner
// back at the start of that lesson, not at the start of the tutorial.
TEST(TutorialScenario, ACrashRestartsTheLessonThatWasFailed) {
    const auto moves = scenario::tutorialMoves("--play", "", "right");
    const char* firstZone[] = {"swipeInfo", "rollInfo", "jumpInfo", "combatMode"};
    for (size_t lesson = 0; lesson < 4; ++lesson) {
        SCOPED_TRACE(firstZone[lesson]);
        Game g;
        const Outcome r = g.play("--play --seconds 50", script(moves, lesson));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto crashes = deaths(r);
        ASSERT_FALSE(crashes.empty());
        const double crashed = crashes.front()["t"].get<double>();
        std::string next;
        for (const auto& e : r.eventsOf("tutorial"))
            if (e["t"].get<double>() > crashed) {
                next = e["zone"];
                break;
            }
        EXPECT_EQ(next, firstZone[lesson]);
    }
}

// Whatever the seed, the lane-change lesson holds no fighter ("FIGHT! Tap to kick" there would be a
// lesson the hand does not show): the runner that does not steer meets the lesson's own obstacle.
TEST(TutorialScenario, NoFighterStandsOutsideTheKickLesson) {
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Game g;
        g.setSeed(seed);
        const Outcome r = g.play("--play --seconds 16");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(r.eventsOf("enemy").empty());
        const auto crashes = deaths(r);
        ASSERT_FALSE(crashes.empty());
        EXPECT_EQ(crashes.front()["object"], "StaticMonke");
    }
}
