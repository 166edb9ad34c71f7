// Which frames of the real game choose the graphics quality: those of a run in play on the track,
// once the tutorial is done; and the choice they lead to is stored.
#include <gtest/gtest.h>

#include <memory>

#include "GameScene.h"
#include "app/WindowDriver.h"
#include "autoplay/Autoplay.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/GameState.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"

using namespace canopy;

namespace {

struct QualityMeasure : ::testing::Test {
    void TearDown() override {
        GraphicsQuality::startMeasuring(false);
        GraphicsQuality::set(2);
    }
    // Frames as the window runs them: each one the chooser counts is given the cost this machine
    // would measure at the level it is drawn at (levels 0, 1, 2).
    // With a bot, the run on the track lasts as long as the chooser measures, whatever the track lays.
    std::unique_ptr<Autoplay> bot;
    int frame = 0;

    int countedFrames(int frames, const double cost[3]) {
        int counted = 0;
        for (int i = 0; i < frames; ++i) {
            if (bot) {
                Input::beginFrame();
                bot->apply(frame++, Time::timeAsDouble() + 1.0 / 60.0);
                Engine::get().frame(1.0 / 60.0);
            } else {
                test::runFrames(1);
            }
            if (!app::measuresGraphicsQuality()) continue;
            ++counted;
            GraphicsQuality::noteFrame(cost[GraphicsQuality::level()]);
        }
        return counted;
    }
};

TEST_F(QualityMeasure, CountsARunOnTheTrackAndNotTheMenuTheTutorialOrThePause) {
    const double machine[3] = {0.007, 0.008, 0.012}; // level 1 meets the budget
    GraphicsQuality::set(2);

    test::loadGameScene(false, true); // the main menu
    GraphicsQuality::startMeasuring(true);
    EXPECT_EQ(countedFrames(120, machine), 0);

    test::loadGameScene(true); // a fresh install's first run: the tutorial's piece
    GraphicsQuality::startMeasuring(true);
    EXPECT_EQ(countedFrames(300, machine), 0);
    ASSERT_EQ(GameGlobals::instance->currentGameState, GameStateName::gameRunning);

    test::loadGameScene(true, true); // a run on the track
    bot = std::make_unique<Autoplay>(3);
    GraphicsQuality::startMeasuring(true);
    const int first = countedFrames(100, machine);
    EXPECT_GT(first, 60);
    GameGlobals::instance->pauseOnFocusLoss();
    auto resting = std::move(bot); // nobody at the controls while paused
    EXPECT_EQ(countedFrames(60, machine), 0);
    bot = std::move(resting);
    EXPECT_EQ(GraphicsQuality::level(), 2); // still measuring it
    ASSERT_NE(GameGlobals::instance->resumeGameState, nullptr);
    GameGlobals::instance->resumeGameState->ExecuteAll();
    countedFrames(2 * (GraphicsQuality::kFramesSkipped + GraphicsQuality::kFramesMeasured) - first, machine);
    EXPECT_FALSE(GraphicsQuality::measuring());
    EXPECT_EQ(GraphicsQuality::level(), 1);
    EXPECT_EQ(Store::get().getInt(GraphicsQuality::kStoreKey, -1), 1);
    EXPECT_FALSE(app::measuresGraphicsQuality());
}

} // namespace
