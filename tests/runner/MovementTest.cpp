// The runner's forward run, speed curve, gravity, jump and roll, stepped through the real engine loop
// with the physics world underneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_flow/GameGlobals.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/time/Time.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "tests/support/RunnerScene.h"
#include "tests/support/LogCapture.h"

using namespace canopy;
using canopy::test::RunnerScene;
using canopy::test::RunnerSceneOptions;

// Builds a fresh runner scene in each test, drives the Controller through it and compares the
// controller's own fields with the body and capsules in the physics world. Time advances either by
// steps of 0.02 s, used where gravity or the speed curve is counted exactly, or by frames of 1/60
// s, used for timed actions such as the roll. Tests of vertical or sideways motion first settle
// the runner and then clear arxise, which holds the forward run, so that z stays put. The expected
// figures follow from a speed of 38 + 0.135 per second and a jump speed of 44.72.
TEST(RunnerCreation, FindsItsPartsSubscribesAndResets) {
    RunnerScene w;
    Controller* c = w.c;
    EXPECT_EQ(Controller::Instance(), c);
    EXPECT_EQ(c->player, w.player);
    EXPECT_EQ(c->characterController, w.mover);
    EXPECT_EQ(c->characterCollider, w.capsule);
    EXPECT_EQ(c->characterColliderTrigger, w.trigger);
    EXPECT_EQ(c->playerAnimator, w.model->getComponent<Animator>());
    EXPECT_EQ(c->effetcsRoot, w.scene->find("EffetcsRoot"));
    EXPECT_EQ(w.trigger->OnEnter.size(), 1u);
    EXPECT_EQ(w.trigger->OnExit.size(), 1u);
    EXPECT_TRUE(c->isInvoking("checkoff"));
    EXPECT_FLOAT_EQ(c->currentLevelSpeed, 38.f);
    EXPECT_FLOAT_EQ(c->trackSpacing, 6.f);
    EXPECT_TRUE(c->arxise);
}

TEST(RunnerCreation, MissingPlayerIsLoggedAndNothingMoves) {
    // The capture is declared outside the inner block, so it outlives the scene and still holds
    // the lines when they are searched after teardown.
    test::LogCapture capture;
    std::vector<std::string>& lines = capture.lines;
    {
        RunnerSceneOptions o;
        o.withPlayer = false;
        RunnerScene w(o);
        w.frames(30);
        EXPECT_EQ(w.c->player, nullptr);
        EXPECT_FLOAT_EQ(w.c->playerZ, 0.f);
        // With no player these calls have no body, mover or capsule to act on. The test passes
        // only if they return without touching one.
        w.c->doJump();
        w.c->doRoll();
        w.c->EndRoll();
        w.c->doChangeLane(1, 0.29f);
        w.frames(30);
    }
    // Both words must occur in the same line, so an unrelated message naming just one of them does
    // not satisfy the check.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"Player\"") != std::string::npos && l.find("Controller") != std::string::npos;
    }));
}

TEST(RunnerSpeed, CurveAndDerivedFigures) {
    RunnerScene w;
    Controller* c = w.c;
    struct Case {
        float t, speed;
    };
    // The curve is linear up to 200 s and flat after it: 38 + 0.135 x 199 = 64.865, then 65 at 200
    // s. At 500 s the line alone would give 105.5, so that case proves the cap.
    for (Case k : {Case{0.f, 38.f}, Case{100.f, 51.5f}, Case{199.f, 64.865f}, Case{200.f, 65.f}, Case{500.f, 65.f}})
        EXPECT_NEAR(c->Accelerate(k.t), k.speed, 1e-4f) << "t = " << k.t;

    // A rise of 10 needs sqrt(2 x 100 x 10) = 44.72, which ties this figure to a gravity of 100.
    EXPECT_NEAR(c->CalculateJumpVerticalSpeed(10.f), 44.72f, 0.01f);
    c->currentLevelSpeed = 38.f;
    EXPECT_FLOAT_EQ(c->NormalizedGameSpeed(), 0.5f);
    // Jump length is speed times air time. Air time is 2 x 44.72 / 100 = 0.894 s, so 38 gives 34.0
    // and 65 gives 58.1; a faster run makes a longer jump, not a higher one.
    EXPECT_NEAR(c->JumpLength(), 34.0f, 0.05f);
    c->currentLevelSpeed = 65.f;
    EXPECT_NEAR(c->NormalizedGameSpeed(), 0.855f, 0.001f);
    EXPECT_NEAR(c->JumpLength(), 58.1f, 0.05f);
}

// Frames of one physics step each, so that every frame sees the runner advance.
TEST(RunnerSpeed, RunningFollowsTheCurve) {
    RunnerSceneOptions o;
    // The run below covers about 3800 + 675 = 4475 units, so the ground must be longer than that
    // or the runner would drop off its end.
    o.groundLength = 4600.f;
    RunnerScene w(o);
    Controller* c = w.c;
    w.steps(1);
    EXPECT_NEAR(c->currentLevelSpeed, 38.f, 0.01f);
    // With the step already taken this makes 5000 steps of 0.02 s, which is 100 s on the curve.
    w.steps(100 * 50 - 1);
    EXPECT_NEAR(c->currentLevelSpeed, 51.5f, 0.02f);
    EXPECT_TRUE(c->playerIsRunning);
    EXPECT_FLOAT_EQ(c->timeEplased, 0.f);
    EXPECT_NEAR(c->playerAnimator->speed(), c->currentLevelSpeed / 38.f, 1e-3f);
    // The forward position is the body's, read back after every move.
    EXPECT_FLOAT_EQ(c->playerZ, w.playerPos().z);
    EXPECT_NEAR(c->playerZ, 38.f * 100.f + 0.5f * 0.135f * 100.f * 100.f, 5.f);
}

TEST(RunnerSpeed, AStallIsTakenOutOfTheCurve) {
    RunnerScene w;
    Controller* c = w.c;
    w.steps(10 * 50);
    const float before = c->currentLevelSpeed;
    const float start = c->startTime;
    const float z = c->playerZ;
    EXPECT_NEAR(before, 38.f + 0.135f * 10.f, 0.02f);

    c->arxise = false;
    // 150 steps make 3 s of standing still. That time collects in timeEplased while the speed
    // stays frozen.
    w.steps(3 * 50);
    EXPECT_FLOAT_EQ(c->currentLevelSpeed, before);
    EXPECT_FALSE(c->playerIsRunning);
    EXPECT_NEAR(c->timeEplased, 3.f, 0.01f);
    EXPECT_NEAR(c->playerZ, z, 0.01f);

    c->arxise = true;
    w.steps(1);
    EXPECT_TRUE(c->playerIsRunning);
    EXPECT_FLOAT_EQ(c->timeEplased, 0.f);
    // On the first moving step the collected stall is added to startTime and cleared. The time
    // since startTime therefore leaves out the 3 s, and the speed goes on from where it stopped
    // instead of jumping by 0.4.
    EXPECT_NEAR(c->startTime, start + 3.f, 0.01f);
    EXPECT_NEAR(c->currentLevelSpeed, before + 0.135f * 0.02f, 0.01f);
}

TEST(RunnerSpeed, AWallStopsTheRunnerWithoutItRunningAhead) {
    RunnerScene w;
    GameObject* wall = w.scene->createObject("wall");
    wall->transform().localPosition = glm::vec3(0.f, 2.f, 30.f);
    // The box is 2 deep and centred on z = 30, so its near face is at 29. It is 20 wide and blocks
    // all three lanes.
    wall->addComponent<BoxCollider>()->size = glm::vec3(20.f, 4.f, 2.f);
    w.steps(3 * 50);
    Controller* c = w.c;
    EXPECT_LT(w.playerPos().z, 29.f);
    // An unblocked run would have reached about z = 115 by now. A position counted from speed
    // alone would drift away from the body here.
    EXPECT_FLOAT_EQ(c->playerZ, w.playerPos().z);
    EXPECT_FALSE(c->playerIsRunning);
    // The wall is reached in under 29 / 38 = 0.76 s, so more than 2 of the 3 seconds count as
    // stall.
    EXPECT_GT(c->timeEplased, 1.f);
    const float stalled = c->currentLevelSpeed;

    wall->setActive(false);
    w.steps(2);
    EXPECT_TRUE(c->playerIsRunning);
    EXPECT_NEAR(c->currentLevelSpeed, stalled, 0.01f);
    // Two steps at 38 or more cover at least 1.5 units, enough to carry the runner from its stop
    // past the old wall face.
    EXPECT_GT(w.playerPos().z, 29.f);
}

TEST(RunnerSpeed, ResetPutsTheRunnerBackAndRestartsTheCurve) {
    RunnerScene w;
    Controller* c = w.c;
    w.steps(20 * 50);
    // Sets by hand what an ended run can leave behind, so that Reset has something to undo in each
    // of these fields.
    c->isJumping = c->isRolling = c->isGameOver = true;
    c->trackIndex = c->trackIndexTarget = 1;
    c->trackIndexPosition = 1.f;
    c->playerX = 6.f;
    c->Reset();
    EXPECT_EQ(w.playerPos(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(c->playerZ, 0.f);
    EXPECT_FLOAT_EQ(c->playerX, 0.f);
    EXPECT_FLOAT_EQ(c->currentLevelSpeed, 38.f);
    EXPECT_FLOAT_EQ(c->startTime, Time::time());
    EXPECT_EQ(c->trackIndex, 0);
    EXPECT_EQ(c->trackIndexTarget, 0);
    EXPECT_FALSE(c->isJumping || c->isRolling || c->isGameOver);
}

TEST(RunnerJump, ApexAirTimeAndLanding) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    const float y0 = w.playerPos().y;
    c->doJump();
    EXPECT_TRUE(c->isJumping);
    EXPECT_NEAR(c->verticalSpeed, 44.72f, 0.01f);
    EXPECT_EQ(w.soundCount("PlayerJump"), 1);

    float apex = y0;
    // Counts the steps until the landing clears isJumping. Gravity takes 2 off the speed per step,
    // so the rise passes 18.72 after 13 steps; that is the one step on which the inner condition
    // asks for a second jump.
    const int airSteps = w.stepUntil(
        [&] {
            apex = std::max(apex, w.playerPos().y);
            // A second request in the air changes nothing.
            if (c->isJumping && c->verticalSpeed < 20.f && c->verticalSpeed > 18.f) c->doJump();
            return !c->isJumping;
        },
        200);
    ASSERT_GT(airSteps, 0);
    EXPECT_NEAR(apex - y0, 10.f, 0.6f);
    EXPECT_NEAR(airSteps * 0.02f, 0.894f, 0.05f);
    EXPECT_EQ(w.soundCount("PlayerJump"), 1);
    EXPECT_EQ(w.soundCount("PlayerLand"), 1);
    EXPECT_FALSE(c->isFalling);
    EXPECT_NEAR(w.playerPos().y, y0, 0.1f);
    // Standing again: gravity of one step keeps the mover pressed to the ground.
    w.steps(3);
    EXPECT_NEAR(c->verticalSpeed, -c->gravity * 0.02f, 1e-4f);
}

// The runner is lifted to a height and left to fall for some steps, then asked to jump.
TEST(RunnerJump, LateJumpWindowAndHeightLimit) {
    struct Case {
        float height;
        int fallSteps;
        bool accepted;
    };
    // Two limits are probed apart from each other. After 17 steps the third runner has dropped
    // about 6 and is near y = 4, below the height limit, so only its fall speed can refuse the
    // jump. The last has fallen for just 5 steps and is still above 19, so only the height can.
    const Case cases[] = {
        {4.9f, 1, true},   // just off the edge
        {8.f, 13, true},   // about 0.26 s: speed near -26, still inside the window
        {10.f, 17, false}, // about 0.34 s: speed near -34, too late
        {20.f, 5, false},  // inside the window but above y = 5
    };
    for (const Case& k : cases) {
        RunnerScene w;
        w.settle();
        Controller* c = w.c;
        c->arxise = false;
        w.player->transform().setPosition(glm::vec3(0.f, k.height, 0.f));
        w.steps(k.fallSteps);
        ASSERT_FALSE(c->isJumping);
        // These guards keep the case honest: a runner that had already landed would be allowed an
        // ordinary jump, and the late window would not be tested.
        ASSERT_GT(w.playerPos().y, 1.f) << "still in the air";
        ASSERT_FALSE(w.mover->isGrounded());
        c->doJump();
        EXPECT_EQ(c->isJumping, k.accepted) << "height " << k.height << ", " << k.fallSteps << " steps";
    }
}

TEST(RunnerJump, FallingOffTheGroundSetsFalling) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    w.player->transform().setPosition(glm::vec3(0.f, 8.f, 0.f));
    w.steps(2);
    EXPECT_TRUE(c->isFalling);
    // A fall from 8 takes about sqrt(2 x 8 / 100) = 0.4 s, or 20 steps, so the limit of 100 is
    // reached only if the landing is missed.
    ASSERT_GT(w.stepUntil([&] { return !c->isFalling; }, 100), 0);
    EXPECT_EQ(w.soundCount("PlayerLand"), 1);
}

TEST(RunnerRoll, ShrinksBothCapsulesAndEndsAfterPointEightSeconds) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    c->doRoll();
    EXPECT_TRUE(c->isRolling);
    EXPECT_NEAR(c->verticalSpeed, -44.72f, 0.01f);
    EXPECT_FLOAT_EQ(w.mover->height, 1.4f);
    // Height and centre must change together. Half of 1.4 below 0.74 leaves the capsule's bottom
    // at 0.04, close to the standing one at 1.75 - 1.75 = 0, so the runner stays on the ground.
    EXPECT_EQ(w.mover->center, glm::vec3(0.f, 0.74f, 0.04f));
    EXPECT_FLOAT_EQ(w.capsule->height, 1.4f);
    EXPECT_EQ(w.capsule->center, glm::vec3(0.f, 0.74f, 0.04f));
    EXPECT_EQ(w.soundCount("PlayerDuck"), 1);

    const float t0 = Time::time();
    w.frames(24); // 0.4 s in, a second roll request changes nothing
    c->doRoll();
    EXPECT_EQ(w.soundCount("PlayerDuck"), 1);
    const int frames = [&] {
        for (int i = 1; i < 120; ++i) {
            w.frames(1);
            if (!c->isRolling) return i;
        }
        return -1;
    }();
    ASSERT_GT(frames, 0);
    // Measured from the first request. Had the second one restarted the timer, the roll would end
    // near 1.2 s. One frame of slack is needed because the end is only noticed after a whole
    // frame.
    EXPECT_NEAR(Time::time() - t0, 0.8f, 1.f / 60.f + 1e-4f);
    EXPECT_FLOAT_EQ(w.mover->height, 3.5f);
    EXPECT_EQ(w.mover->center, glm::vec3(0.f, 1.75f, 0.04f));
    EXPECT_FLOAT_EQ(w.capsule->height, 3.5f);
    EXPECT_EQ(w.capsule->center, glm::vec3(0.f, 1.75f, 0.04f));
    // Standing up does not sink the runner into the ground.
    w.steps(3);
    EXPECT_NEAR(w.playerPos().y, 0.f, 0.1f);
}

TEST(RunnerRoll, InTheAirDrivesTheRunnerDown) {
    struct Case {
        float height, verticalSpeed;
    };
    // The downward speed depends on height: near the ground it mirrors the jump speed, while from
    // high up the much larger 250 brings the runner down quickly.
    for (Case k : {Case{3.f, -44.72f}, Case{12.f, -250.f}}) {
        RunnerScene w;
        w.settle();
        w.c->arxise = false;
        w.player->transform().setPosition(glm::vec3(0.f, k.height, 0.f));
        w.c->doRoll();
        EXPECT_NEAR(w.c->verticalSpeed, k.verticalSpeed, 0.01f) << "from y = " << k.height;
    }
}

TEST(RunnerRoll, OutsidePlayTheRollStaysUntilTheNextSwipe) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    c->doRoll();
    w.setState("onPauseGame");
    // 60 frames are 1 s, longer than the 0.8 s roll, so its end falls due while the game is
    // paused.
    w.frames(60);
    EXPECT_TRUE(c->isRolling);
    EXPECT_FLOAT_EQ(w.capsule->height, 1.4f);
    w.setState("OnGameRunning");
    w.frames(60);
    EXPECT_TRUE(c->isRolling) << "the roll end ran once, outside play, and is gone";
    c->HandleSwipe(TouchController::SwipeDirection::Left);
    EXPECT_FALSE(c->isRolling);
    EXPECT_FLOAT_EQ(w.capsule->height, 3.5f);
    EXPECT_EQ(c->trackIndex, -1);
}

TEST(RunnerMovement, WithoutForwardRunTheRunnerStillChangesLanesJumpsAndFalls) {
    RunnerScene w;
    w.settle();
    Controller* c = w.c;
    c->arxise = false;
    const float z = w.playerPos().z;
    c->doChangeLane(1, c->laneChangeTime);
    w.frames(30);
    EXPECT_NEAR(w.playerPos().x, 6.f, 0.05f);
    c->doJump();
    EXPECT_TRUE(c->isJumping);
    w.frames(90);
    EXPECT_FALSE(c->isJumping);
    EXPECT_NEAR(w.playerPos().z, z, 1e-3f);
    EXPECT_FLOAT_EQ(c->playerZ, w.playerPos().z);
}

TEST(RunnerMovement, GetTrackX) {
    RunnerScene w;
    const std::pair<int, float> cases[] = {{-1, -6.f}, {0, 0.f}, {1, 6.f}, {2, 0.f}, {-2, 0.f}};
    // Lanes outside -1 to 1 are not clamped to the nearest side; they give the middle, 0.
    for (auto [lane, x] : cases) EXPECT_FLOAT_EQ(w.c->GetTrackX(lane), x) << "lane " << lane;
}

TEST(RunnerVillains, FollowBehindAndAnimateOnlyDuringTheChase) {
    RunnerScene w;
    Controller* c = w.c;
    w.villains->transform().setPosition(glm::vec3(-6.f, 0.f, -50.f));
    w.steps(1);
    const glm::vec3 v = w.villains->transform().position();
    EXPECT_NEAR(v.z, w.playerPos().z - 4.f, 1e-4f);
    // The villains close a tenth of the sideways gap per step: from -6 towards 0 the first step
    // gives -5.4. After 200 more the remaining gap is negligible.
    EXPECT_NEAR(v.x, -6.f + (w.playerPos().x + 6.f) * 0.1f, 1e-3f); // fraction 5 x 0.02
    w.steps(200);
    EXPECT_NEAR(w.villains->transform().position().x, w.playerPos().x, 0.01f);

    // Without a chase the villains' animators are left alone.
    auto* critical = w.central->addComponent<CriticalModeController>();
    ASSERT_TRUE(w.villain1->setController("villain"));
    ASSERT_TRUE(w.villain2->setController("villain"));
    ASSERT_TRUE(w.villain1->hasState("jump")) << "villain animations from content/anim";
    w.villain1->play("idle");
    // The critical mode component exists but has not entered the chase, so its presence alone must
    // not start the animation.
    c->playVillainAnimation("jump");
    EXPECT_EQ(w.villain1->currentStateName(), "idle");
    critical->currentState = CriticalModeState::onEnter;
    c->playVillainAnimation("jump");
    EXPECT_EQ(w.villain1->currentStateName(), "jump");
    EXPECT_EQ(w.villain2->currentStateName(), "jump");
}
