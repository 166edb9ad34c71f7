// Lane changes, the turn profile and the runner's reaction to swipes and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/time/Time.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "tests/support/RunnerScene.h"

using namespace canopy;
using canopy::test::RunnerScene;
using SD = TouchController::SwipeDirection;

namespace {

constexpr float kFrame = 1.f / 60.f;

class LaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.settle();
        c = w.c;
        c->arxise = false; // lanes only: the runner stands at its z
    }
    // Frames until the lane position reaches `target`; the seconds that took, or -1.
    float secondsUntilPosition(float target, float* maxYaw = nullptr, float* minYaw = nullptr) {
        const float t0 = Time::time();
        for (int i = 0; i < 120; ++i) {
            w.frames(1);
            if (maxYaw) *maxYaw = std::max(*maxYaw, c->characterRotation);
            if (minYaw) *minYaw = std::min(*minYaw, c->characterRotation);
            if (c->trackIndexPosition == target) return Time::time() - t0;
        }
        return -1.f;
    }
    RunnerScene w;
    Controller* c = nullptr;
};

TEST_F(LaneTest, AFullLaneTakesTheLaneChangeTimeAndTurnsTowardsTheMove) {
    c->doChangeLane(1, c->laneChangeTime);
    // Set up at once: the runner belongs to the new lane from the start.
    EXPECT_EQ(c->trackIndex, 1);
    EXPECT_EQ(c->trackIndexTarget, 1);
    EXPECT_EQ(c->trackMovementLast, 1);
    EXPECT_EQ(w.sounds, std::vector<std::string>{"PlayerRight"});

    float maxYaw = 0.f;
    const float took = secondsUntilPosition(1.f, &maxYaw);
    EXPECT_GE(took, 0.29f - 1e-4f);
    EXPECT_LE(took, 0.29f + kFrame + 1e-4f);
    EXPECT_GT(maxYaw, 43.f); // peaks near 45 degrees at mid-move
    EXPECT_LE(maxYaw, 45.f + 1e-3f);
    EXPECT_FLOAT_EQ(c->playerX, 6.f);
    EXPECT_FLOAT_EQ(c->characterRotation, 0.f);

    w.steps(1);
    EXPECT_NEAR(w.playerPos().x, 6.f, 1e-3f);
    const glm::quat q = w.player->transform().localRotation;
    EXPECT_NEAR(std::fabs(q.w), 1.f, 1e-5f) << "facing forward again";
}

TEST_F(LaneTest, TheYawIsAppliedToPlayerAboutTheVerticalAxis) {
    c->doChangeLane(-1, c->laneChangeTime);
    w.frames(9); // about half-way
    const float yaw = c->characterRotation;
    EXPECT_LT(yaw, -30.f) << "turned towards the left";
    const glm::quat expected = glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f));
    const glm::quat q = w.player->transform().localRotation;
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.f, 1e-5f);
}

TEST_F(LaneTest, AReversalStartsFromWhereTheRunnerStands) {
    c->doChangeLane(1, c->laneChangeTime);
    w.frames(6); // 0.1 s
    const float p = c->trackIndexPosition;
    const float x = c->playerX;
    ASSERT_GT(p, 0.2f);
    ASSERT_LT(p, 0.5f);
    const float yaw = c->characterRotation;
    ASSERT_GT(yaw, 10.f);

    c->doChangeLane(-1, c->laneChangeTime);
    EXPECT_EQ(c->trackIndex, 0);
    EXPECT_EQ(c->trackIndexTarget, 0);
    EXPECT_FLOAT_EQ(c->trackIndexPosition, p) << "stopped where it stood";
    EXPECT_FLOAT_EQ(c->playerX, x);

    float minYaw = yaw;
    const float took = secondsUntilPosition(0.f, nullptr, &minYaw);
    EXPECT_GE(took, p * 0.29f - 1e-4f);
    EXPECT_LE(took, p * 0.29f + kFrame + 1e-4f);
    EXPECT_LT(minYaw, 0.f) << "the leftover turn blends away under a turn to the left";
    EXPECT_FLOAT_EQ(c->playerX, 0.f);
    EXPECT_FLOAT_EQ(c->characterRotation, 0.f);
}

TEST_F(LaneTest, TheOuterLaneClampsButStillPlaysTheSideSound) {
    c->doChangeLane(1, c->laneChangeTime);
    w.frames(30);
    w.sounds.clear();

    c->doChangeLane(1, c->laneChangeTime);
    EXPECT_EQ(w.sounds, std::vector<std::string>{"PlayerRight"});
    EXPECT_EQ(c->trackIndex, 1);
    EXPECT_FLOAT_EQ(c->trackIndexPosition, 1.f);
    EXPECT_FLOAT_EQ(c->playerX, 6.f);
    EXPECT_FLOAT_EQ(c->characterRotation, 0.f) << "no turn";
    w.frames(10);
    EXPECT_FLOAT_EQ(c->characterRotation, 0.f);

    for (int i = 0; i < 3; ++i) c->doChangeLane(-1, 0.f);
    EXPECT_EQ(c->trackIndex, -1);
    EXPECT_FLOAT_EQ(c->playerX, -6.f);
    EXPECT_EQ(std::count(w.sounds.begin(), w.sounds.end(), "PlayerLeft"), 3);
}

// A lane request stops the running tween; a forced one leaves it running.
TEST_F(LaneTest, AForcedChangeDoesNotStopTheRunningTween) {
    c->doChangeLane(1, c->laneChangeTime);
    c->ForceChangeTrack(-1, c->laneChangeTime); // back to the middle: a zero-length move
    EXPECT_EQ(c->trackIndex, 0);
    w.frames(30);
    EXPECT_FLOAT_EQ(c->playerX, 6.f) << "the first tween ran on to the right lane";
}

TEST_F(LaneTest, ALaneRequestStopsTheRunningTween) {
    c->doChangeLane(1, c->laneChangeTime);
    c->doChangeLane(-1, c->laneChangeTime);
    EXPECT_EQ(c->trackIndex, 0);
    w.frames(30);
    EXPECT_FLOAT_EQ(c->playerX, 0.f);
    EXPECT_FLOAT_EQ(c->trackIndexPosition, 0.f);
}

TEST(LaneBell, TurnProfile) {
    const std::pair<float, float> cases[] = {{0.f, 0.f},  {1.f, 0.f},  {0.5f, 1.f},  {0.25f, 0.5f},
                                             {0.75f, 0.5f}, {-1.f, 0.f}, {2.f, 0.f}, {0.4f, 0.896f}};
    for (auto [x, y] : cases) EXPECT_NEAR(Controller::Bell(x), y, 1e-3f) << "Bell(" << x << ")";
}

TEST_F(LaneTest, SwipeActions) {
    // Down rolls, with a second duck sound on top of the roll's own.
    c->HandleSwipe(SD::Down);
    EXPECT_TRUE(c->isRolling);
    EXPECT_EQ(w.soundCount("PlayerDuck"), 2);

    // Up during a roll stands up and jumps.
    c->HandleSwipe(SD::Up);
    EXPECT_FALSE(c->isRolling);
    EXPECT_FLOAT_EQ(w.capsule->height, 3.5f);
    EXPECT_TRUE(c->isJumping);
    EXPECT_NEAR(c->verticalSpeed, 44.72f, 0.01f);
    w.frames(90);
    ASSERT_FALSE(c->isJumping);

    // Left during a roll stands up first, then changes lane.
    c->HandleSwipe(SD::Down);
    c->HandleSwipe(SD::Left);
    EXPECT_FALSE(c->isRolling);
    EXPECT_FLOAT_EQ(w.capsule->height, 3.5f);
    EXPECT_EQ(c->trackIndex, -1);

    // Null, or a value that is no direction, only ends a roll.
    c->HandleSwipe(SD::Down);
    w.sounds.clear();
    c->HandleSwipe(SD(7));
    EXPECT_FALSE(c->isRolling);
    EXPECT_EQ(c->trackIndex, -1);
    EXPECT_FALSE(c->isJumping);
    EXPECT_TRUE(w.sounds.empty());
}

TEST_F(LaneTest, AnUpSwipeRestoresTheRunnersScale) {
    w.player->transform().localScale = glm::vec3(1.f, 0.5f, 1.f);
    c->HandleSwipe(SD::Up);
    w.frames(2);
    EXPECT_EQ(w.player->transform().localScale, glm::vec3(1.f));
}

TEST_F(LaneTest, KeysAtMostOnePerFrameAfterTheSwipe) {
    Input::keyPress(Key::D);
    w.frames(1);
    EXPECT_EQ(c->trackIndex, 1);
    Input::keyRelease(Key::D);

    // W wins over the arrow to the left in the same frame.
    Input::keyPress(Key::Left);
    Input::keyPress(Key::W);
    w.frames(1);
    EXPECT_TRUE(c->isJumping);
    EXPECT_EQ(c->trackIndex, 1);
    Input::keyRelease(Key::Left);
    Input::keyRelease(Key::W);
    w.frames(90);

    // A waiting swipe and a key both act, the swipe first.
    w.sounds.clear();
    w.touch->sSwipeDirection = SD::Left;
    Input::keyPress(Key::Right);
    w.frames(1);
    EXPECT_EQ((std::vector<std::string>{"PlayerLeft", "PlayerRight"}), w.sounds);
    EXPECT_EQ(c->trackIndex, 1);
}

TEST_F(LaneTest, ASwipeOnTheScreenChangesLane) {
    Input::pointerPress(500, 800);
    w.frames(1);
    Input::pointerMove(300, 790);
    w.frames(2); // found in one frame, taken by the runner in the same or the next
    EXPECT_EQ(c->trackIndex, -1);
    Input::pointerRelease(300, 790);
    w.frames(1);
    EXPECT_EQ(c->trackIndex, -1);
}

} // namespace
