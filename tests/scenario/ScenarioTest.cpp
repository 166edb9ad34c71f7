// Whole runs of the real game, headless, read back from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
double x(const nlohmann::json& f) { return f["pos"][0].get<double>(); }
double y(const nlohmann::json& f) { return f["pos"][1].get<double>(); }
double z(const nlohmann::json& f) { return f["pos"][2].get<double>(); }

const char* kMoves = R"(# once the countdown has released the run (4 s)
5.0 swipe left
6.0 swipe right
6.1 swipe right
7.0 swipe up
8.5 swipe down
10.0 key tap Left
)";
} // namespace

// Loader, then the main menu; every line of the trace is JSON and every frame is there.
TEST(Scenario, StartsOnTheMainMenuAndWritesAValidTrace) {
    Game g;
    Outcome r = g.play("--seconds 5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.frames.size(), 300u);
    for (size_t i = 0; i < r.frames.size(); ++i) ASSERT_EQ(r.frames[i]["frame"].get<size_t>(), i);
    EXPECT_NEAR(r.frames.back()["t"].get<double>(), 5.0, 1e-6);
    EXPECT_EQ(r.stateNames(), std::vector<std::string>{"OnOpeningScene"});
    EXPECT_EQ(r.frames.back()["state"], "OnOpeningScene");
    EXPECT_TRUE(contains(r.soundIds(), "MusicStart"));
    // First start of a fresh install: the defaults are written once.
    int firstStart = 0;
    for (auto& e : r.eventsOf("store")) firstStart += e["key"] == "firstStart";
    EXPECT_EQ(firstStart, 1);
    // The runner waits on the menu.
    EXPECT_EQ(z(r.frames.back()), 0.0);
}

// --play: countdown, the forward run with its speed curve, and the moves of the script.
TEST(Scenario, PlayRunsTheCountdownTheSpeedCurveAndTheMoves) {
    Game g;
    Outcome r = g.play("--play --seconds 12", kMoves);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_FALSE(r.stateNames().empty());
    EXPECT_EQ(r.stateNames().front(), "OnGameRunning");

    // The countdown holds the runner for 4 s, then it runs at 38 and speeds up by 0.135 a second.
    EXPECT_NEAR(z(r.at(3.9)), 0.0, 1e-3);
    EXPECT_GT(z(r.at(4.2)), 1.0);
    EXPECT_NEAR(r.at(4.2)["speed"].get<double>(), 38.0, 0.1);
    const double s9 = r.at(9.0)["speed"].get<double>(), s11 = r.at(11.0)["speed"].get<double>();
    EXPECT_NEAR(s11 - s9, 2 * 0.135, 0.01);
    EXPECT_NEAR(z(r.at(11.0)) - z(r.at(10.0)), 0.5 * (r.at(10.0)["speed"].get<double>() + s11), 0.5);

    // Left at 5.0: in the left lane at once, at x = -6 within 0.29 s (plus a frame or two).
    EXPECT_EQ(r.at(5.05)["lane"], -1);
    EXPECT_NEAR(x(r.at(5.4)), -6.0, 1e-3);
    // Right twice: the second starts from between lanes and ends in the right lane.
    EXPECT_EQ(r.at(6.15)["lane"], 1);
    EXPECT_NEAR(x(r.at(6.8)), 6.0, 1e-3);
    // The jump at 7.0: about 10 high, about 0.9 s in the air.
    double apex = 0, landed = 0;
    for (auto& f : r.frames) {
        const double t = f["t"].get<double>();
        if (t > 7.0 && t < 8.2) apex = std::max(apex, y(f));
        if (t > 7.1 && landed == 0 && !f["jumping"].get<bool>()) landed = t;
    }
    EXPECT_NEAR(apex, 10.0, 0.6);
    EXPECT_NEAR(landed - 7.0, 0.9, 0.1);
    // The roll at 8.5 lasts 0.8 s.
    EXPECT_TRUE(r.at(8.6)["rolling"].get<bool>());
    EXPECT_TRUE(r.at(9.25)["rolling"].get<bool>());
    EXPECT_FALSE(r.at(9.45)["rolling"].get<bool>());
    // A key works like a swipe.
    EXPECT_EQ(r.at(10.1)["lane"], 0);

    const auto sounds = r.soundIds();
    for (const char* id : {"PlayerLeft", "PlayerRight", "PlayerJump", "PlayerLand", "PlayerDuck", "MusicGameLoop"})
        EXPECT_TRUE(contains(sounds, id)) << id;
}

// The flow of the states through the interface buttons.
TEST(Scenario, TheGameFlowThroughTheButtons) {
    Game g;
    Outcome r = g.play("--seconds 17", R"(
1.0 button Canvas/MenuPanel/PlayButton
6.0 button Canvas/HudPanel/PauseButton
7.0 button Canvas/PausePanel/ResumeButton
8.0 button Canvas/HudPanel/PauseButton
9.0 button Canvas/PausePanel/EndRunButton
12.0 button Canvas/VillainCheerPanel/PlayAgainButton
14.0 button Canvas/HudPanel/PauseButton
15.0 button Canvas/PausePanel/MenuButton
)");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> states = r.stateNames();
    states.erase(std::unique(states.begin(), states.end()), states.end());
    EXPECT_EQ(states, (std::vector<std::string>{"OnOpeningScene", "OnGameRunning", "onPauseGame", "OnGameRunning",
                                               "onPauseGame", "onGameOver", "OnVillainCheer", "OnGameRunning",
                                               "onPauseGame", "OnOpeningScene"}));
    // Paused, the runner stands where it is and goes on from there.
    const double zPause = z(r.at(6.1));
    EXPECT_GT(zPause, 10.0);
    EXPECT_EQ(z(r.at(6.9)), zPause);
    EXPECT_GT(z(r.at(7.5)), zPause);
    // Play again starts from the beginning (and runs at once: only the countdown's end or the sky
    // phase switch the forward run, so it is still on from the run before).
    EXPECT_LT(z(r.at(12.1)), 5.0);
}

TEST(Scenario, TheBackKeyPausesResumesAndAsksBeforeQuitting) {
    Game g;
    Outcome r = g.play("--play --seconds 10", R"(
5.0 key tap Escape
6.0 key tap Escape
7.0 button Canvas/HudPanel/PauseButton
7.5 button Canvas/PausePanel/MenuButton
8.0 key tap Escape
8.5 button Canvas/DialogPanel/Box/NoButton
9.0 key tap Escape
9.5 button Canvas/DialogPanel/Box/YesButton
)");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.at(5.1)["state"], "onPauseGame");
    EXPECT_EQ(r.at(6.1)["state"], "OnGameRunning");
    EXPECT_EQ(r.at(7.6)["state"], "OnOpeningScene");
    const auto sounds = r.soundIds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "UIQuestion"), 2);
    // Yes quits the game.
    EXPECT_LT(r.frames.back()["t"].get<double>(), 9.6);
}

TEST(Scenario, TheSameSeedAndInputGiveTheSameRun) {
    // Two fresh installations: a first run lays the tutorial piece, later runs do not.
    Game g, h;
    Outcome a = g.play("--play --seconds 8", kMoves);
    Outcome b = h.play("--play --seconds 8", kMoves);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    ASSERT_EQ(a.frames.size(), 480u) << "two empty traces would be equal too";
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) ASSERT_EQ(a.frames[i], b.frames[i]) << "frame " << i;
}

TEST(Scenario, ProgressSurvivesARestart) {
    Game g;
    Outcome first = g.play("--seconds 1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    auto wroteFirstStart = [](const Outcome& o) {
        const auto stores = o.eventsOf("store");
        return std::any_of(stores.begin(), stores.end(), [](const nlohmann::json& e) { return e["key"] == "firstStart"; });
    };
    ASSERT_TRUE(wroteFirstStart(first)) << "a fresh install writes its defaults";
    Outcome second = g.play("--seconds 1");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    ASSERT_FALSE(second.frames.empty()) << "an empty trace would pass the check below";
    EXPECT_FALSE(wroteFirstStart(second));
}

TEST(Scenario, BadOptionsAndScriptsAreRefusedWithCodeTwo) {
    Game g;
    Outcome badOption = g.play("--seconds -3");
    EXPECT_EQ(badOption.exitCode, 2);
    EXPECT_NE(badOption.output.find("--seconds"), std::string::npos) << badOption.output;
    Outcome badScript = g.play("--seconds 1", "1.0 swipe sideways\n");
    EXPECT_EQ(badScript.exitCode, 2);
    EXPECT_NE(badScript.output.find(":1:"), std::string::npos) << badScript.output;
}

// A damaged save is reported while the store opens, before the game starts; those lines are in
// the trace too.
TEST(Scenario, ADamagedSaveIsReportedInTheTrace) {
    Game g;
    std::filesystem::create_directories(g.dataDir());
    std::ofstream(g.dataDir() / "store.json") << "{\"coins\": 12, oops";
    Outcome r = g.play("--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool named = false;
    for (const auto& e : r.eventsOf("log")) {
        const std::string text = e["text"].get<std::string>();
        named |= text.rfind("Store: ", 0) == 0 && text.find("store.json") != std::string::npos;
    }
    EXPECT_TRUE(named) << r.output;
}
