// The runner across the start and the pauses of a run: the speed curve and the start countdown
// stand still while the runner component is off (the pause screen), and every run starts afresh.
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "runner/Controller.h"
#include "tests/support/RunnerScene.h"

using namespace canopy;
using canopy::test::RunnerScene;

namespace {
constexpr int kFramesPerSecond = 60;
} // namespace

// The pause state switches the runner component off; a long pause must not count as running.
TEST(RunStart, APauseDoesNotRaiseTheSpeed) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    w.frames(10 * kFramesPerSecond);
    const float before = c->currentLevelSpeed;
    ASSERT_GT(before, 38.5f) << "the runner ran for 10 s";

    c->setEnabled(false);
    w.frames(100 * kFramesPerSecond);
    c->setEnabled(true);
    w.frames(2);
    EXPECT_NEAR(c->currentLevelSpeed, before, 0.02f) << "100 s of pause taken for running";
    w.frames(10 * kFramesPerSecond);
    EXPECT_NEAR(c->currentLevelSpeed, before + 0.135f * 10.f, 0.05f) << "and the curve goes on from there";
}

// A run reset while the runner is off (the menu, then PLAY) starts at the start speed.
TEST(RunStart, AResetWhileOffStartsTheCurveWhenTheRunnerIsBack) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->setEnabled(false);
    w.frames(5 * kFramesPerSecond);
    c->Reset();
    w.frames(5 * kFramesPerSecond);
    c->setEnabled(true);
    w.frames(kFramesPerSecond);
    EXPECT_NEAR(c->currentLevelSpeed, 38.f + 0.135f, 0.02f);
}

// Pausing during the start countdown holds it: the run is not released unseen behind the pause
// screen, and after resuming the countdown still runs before the runner goes.
TEST(RunStart, APauseHoldsTheStartCountdown) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->tex = w.scene->createObject("Countdown");
    c->arxise = false; // as the game scene starts
    c->xronome();
    w.frames(kFramesPerSecond + 6); // 1.1 s into the 4 s countdown
    ASSERT_FALSE(c->arxise);

    c->setEnabled(false);
    w.frames(10 * kFramesPerSecond);
    EXPECT_FALSE(c->arxise) << "the countdown ran out during the pause";

    c->setEnabled(true);
    w.frames(2 * kFramesPerSecond);
    EXPECT_FALSE(c->arxise) << "the rest of the countdown still shows after the pause";
    EXPECT_NEAR(w.playerPos().z, 0.f, 0.01f);
    w.frames(kFramesPerSecond);
    EXPECT_TRUE(c->arxise);
}

// PLAY AGAIN after a run that had released the forward run: the new run waits for its countdown.
TEST(RunStart, EveryRunWaitsForItsCountdown) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->tex = w.scene->createObject("Countdown");
    c->arxise = true; // the previous run's countdown released it
    w.frames(kFramesPerSecond);
    c->Reset();
    c->xronome();
    w.frames(kFramesPerSecond / 2);
    EXPECT_NEAR(w.playerPos().z, 0.f, 0.01f) << "the runner ran during the countdown";
    w.frames(4 * kFramesPerSecond);
    EXPECT_GT(w.playerPos().z, 1.f) << "and runs once it is over";
}

// Lane changes while the countdown holds the runner slide the mover by a hair along z; a runner
// that does not move forward does not run, so the speed curve does not start.
TEST(RunStart, StandingStillIsNotRunning) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    for (int move : {-1, 1, 1, -1, -1, 1}) {
        c->doChangeLane(move, c->laneChangeTime);
        w.frames(kFramesPerSecond / 2);
        EXPECT_FALSE(c->playerIsRunning);
    }
    EXPECT_EQ(c->currentLevelSpeed, 38.f);
    EXPECT_GT(c->timeEplased, 2.9f) << "the whole wait is stall time";
}

// A run that ended in a roll: the next run starts standing, on the mover and on the trigger.
TEST(RunStart, ANewRunStandsUpARunnerThatEndedRolling) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->doRoll();
    w.setState("onGameOver"); // the roll's end finds the run over and leaves it
    w.frames(kFramesPerSecond);
    ASSERT_FLOAT_EQ(w.capsule->height, Controller::rolledCapsule.height);

    c->Reset();
    for (const auto& [height, center] : {std::pair{w.mover->height, w.mover->center}, std::pair{w.capsule->height, w.capsule->center}}) {
        EXPECT_FLOAT_EQ(height, Controller::standingCapsule.height);
        EXPECT_FLOAT_EQ(center.y, Controller::standingCapsule.center.y);
    }
    EXPECT_FALSE(c->isRolling);
    w.setState("OnGameRunning");
    w.frames(kFramesPerSecond);
    EXPECT_FLOAT_EQ(w.capsule->height, Controller::standingCapsule.height) << "no late roll end shrinks it again";
}

// The runner starts on the ground: no fall and no landing at launch.
TEST(RunStart, NoLandingAtLaunch) {
    RunnerScene w;
    for (int i = 0; i < 10; ++i) {
        w.steps(1);
        EXPECT_FALSE(w.c->isFalling) << "step " << i;
    }
    EXPECT_EQ(w.soundCount("PlayerLand"), 0);
}
