// Losing the window's focus pauses a run in play, and only that.
#include <gtest/gtest.h>

#include "GameScene.h"
#include "game_flow/GameGlobals.h"

using namespace canopy;

TEST(FocusLoss, PausesARunInPlayAndNothingElse) {
    test::loadGameScene(false);
    test::runFrames(3);
    GameGlobals* g = GameGlobals::instance;
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->currentGameState, "OnOpeningScene");
    g->pauseOnFocusLoss(); // the main menu stays as it is
    test::runFrames(1);
    EXPECT_EQ(g->currentGameState, "OnOpeningScene");

    test::loadGameScene(true);
    test::runFrames(60);
    g = GameGlobals::instance;
    ASSERT_EQ(g->currentGameState, "OnGameRunning");
    g->pauseOnFocusLoss();
    test::runFrames(1);
    EXPECT_EQ(g->currentGameState, "onPauseGame");
    g->pauseOnFocusLoss(); // a second loss does not resume it
    test::runFrames(1);
    EXPECT_EQ(g->currentGameState, "onPauseGame");
}
