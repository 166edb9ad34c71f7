// Runs of the real game that end by contact, on the obstacle layout of contact-course.json.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {
// The course is laid on a track without objects of its own, so only its obstacles are met.
const std::string kContactCourse =
    std::string("--course ") + CANOPY_SOURCE_DIR + "/tests/scenario/contact-course.json " + scenario::bareTrackContent();

std::vector<std::string> results(const Outcome& r) {
    std::vector<std::string> out;
    for (auto& e : r.eventsOf("hit")) out.push_back(e["result"].get<std::string>());
    return out;
}
bool hasEffect(const Outcome& r, const std::string& id) {
    const auto fx = r.eventsOf("effect");
    return std::any_of(fx.begin(), fx.end(), [&](const nlohmann::json& e) { return e["id"] == id; });
}
} // namespace

// Nobody steers: the runner meets the crate in the middle lane head-on, dies, and the end screen follows.
TEST(ContactScenario, ARunWithNoInputEndsByItselfInADeath) {
    Game g;
    g.markTutorialDone();
    Outcome r = g.play("--play --seconds 12 " + kContactCourse);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto hits = r.eventsOf("hit");
    ASSERT_EQ(hits.size(), 1u) << r.output;
    EXPECT_EQ(hits[0]["name"], "crate");
    EXPECT_EQ(hits[0]["x"], "XMiddle");
    EXPECT_EQ(hits[0]["z"], "Before");
    EXPECT_EQ(hits[0]["result"], "death");
    EXPECT_TRUE(hasEffect(r, "stumple") && hasEffect(r, "death")) << "the stumble feedback, then the death burst";

    const double t = hits[0]["t"].get<double>();
    EXPECT_TRUE(r.at(t + 0.1)["gameOver"].get<bool>());
    EXPECT_FALSE(r.at(t - 0.1)["gameOver"].get<bool>());
    const auto states = r.stateNames();
    const auto over = std::find(states.begin(), states.end(), "onGameOver");
    ASSERT_NE(over, states.end());
    ASSERT_NE(over + 1, states.end()) << "an end screen follows the game over";
    EXPECT_TRUE(over[1] == "OnVillainCheer" || over[1] == "OnHighScore") << over[1];
}

// A graze against the wall of the right lane: pushed back, the villains chase; the high bar during the
// chase ends the run.
TEST(ContactScenario, AGrazeStartsTheChaseAndASecondHitDuringItEndsTheRun) {
    Game g;
    g.markTutorialDone();
    Outcome r = g.play("--play --seconds 18 " + kContactCourse, "9.0 key tap Up\n12.3 key tap Right\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(results(r), (std::vector<std::string>{"stumble", "death"})) << r.output;
    const auto hits = r.eventsOf("hit");
    const double grazed = hits[0]["t"].get<double>(), died = hits[1]["t"].get<double>();
    EXPECT_EQ(hits[0]["name"], "wall");
    EXPECT_EQ(hits[0]["z"], "ZMiddle");
    EXPECT_EQ(r.at(grazed + 0.1)["critical"], "onEnter");
    EXPECT_FALSE(r.at(grazed + 1.0)["gameOver"].get<bool>());
    EXPECT_EQ(r.at(grazed + 1.0)["lane"], 0) << "pushed back into the middle lane";
    EXPECT_LT(died - grazed, 5.0) << "still inside the chase";
    EXPECT_EQ(hits[1]["name"], "barrier_up");
    EXPECT_TRUE(r.at(died + 0.1)["gameOver"].get<bool>());
}

// Rolling under the high bar survives the chase: it runs out after about 5 s, the villains drop back
// and are hidden when their retreat is over (the scene's wiring of the chase).
TEST(ContactScenario, TheChaseRunsOutAndTheVillainsLeave) {
    Game g;
    g.markTutorialDone();
    Outcome r = g.play("--play --seconds 20 " + kContactCourse, "9.0 key tap Up\n12.3 key tap Right\n16.55 key tap Down\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(results(r), std::vector<std::string>{"stumble"}) << r.output;
    double enter = -1, exit = -1, idle = -1;
    std::string prev = "Idle";
    for (auto& f : r.frames) {
        const std::string c = f["critical"];
        if (c != prev) {
            if (c == "onEnter") enter = f["t"];
            else if (c == "onExit") exit = f["t"];
            else if (c == "Idle" && exit > 0) idle = f["t"];
            prev = c;
        }
    }
    ASSERT_GT(enter, 0);
    ASSERT_GT(exit, 0);
    ASSERT_GT(idle, 0);
    EXPECT_NEAR(exit - enter, 4.95, 0.1) << "5 s at 38, a little less as the speed rose";
    EXPECT_NEAR(idle - exit, 1.5, 0.05) << "the villains' retreat";
    EXPECT_FALSE(r.frames.back()["gameOver"].get<bool>());
}

// The track's narrow obstacles: the game's own totem met head-on after a lane change ends the run at
// once (no corner stumble that leaves the runner pinned until the watchdog), and a wall 1.2 wide grazed
// by a lane change into it pushes the runner back where it came from.
TEST(ContactScenario, NarrowObstaclesAreMetHeadOnAndGrazedTheRightWay) {
    const std::string course =
        std::string("--course ") + CANOPY_SOURCE_DIR + "/tests/scenario/narrow-course.json " + scenario::bareTrackContent();
    {
        Game g;
        g.markTutorialDone();
        Outcome r = g.play("--play --seconds 14 " + course, "5.0 swipe left\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto hits = r.eventsOf("hit");
        ASSERT_FALSE(hits.empty()) << r.output;
        EXPECT_EQ(hits[0]["object"], "StaticWaba");
        EXPECT_EQ(hits[0]["x"], "XMiddle");
        EXPECT_EQ(hits[0]["result"], "death");
    }
    {
        Game g;
        g.markTutorialDone();
        // In the middle lane at about z 620 (the wall runs from 600 to 680 on its right).
        Outcome r = g.play("--play --seconds 22 " + course, "19.8 swipe right\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto hits = r.eventsOf("hit");
        ASSERT_FALSE(hits.empty()) << r.output;
        EXPECT_EQ(hits[0]["name"], "wall");
        EXPECT_EQ(hits[0]["x"], "Left");
        EXPECT_EQ(hits[0]["result"], "stumble");
        const double t = hits[0]["t"].get<double>();
        EXPECT_EQ(r.at(t + 0.6)["lane"], 0) << "back in the middle lane";
        EXPECT_NEAR(r.at(t + 0.6)["pos"][0].get<double>(), 0.0, 0.1);
    }
}
