// The villain chase: its length from the speed, the gauge, pause, reset, and what a stumble means in
// each of its states.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "tests/support/ContactScene.h"

using namespace canopy;
using canopy::test::ContactScene;

namespace {
// The runner standing still keeps its speed where the test puts it.
void holdSpeed(ContactScene& w, float speed) {
    w.c->arxise = false;
    w.c->currentLevelSpeed = speed;
}
} // namespace

TEST(CriticalMode, FiveSecondsAtTheStartSpeedAndShorterAsTheSpeedRises) {
    {
        ContactScene w;
        holdSpeed(w, 38.f);
        w.cm->doOnEnter();
        EXPECT_EQ(w.cm->currentState, CriticalModeState::onEnter);
        const int steps = w.stepUntil([&] { return w.cm->currentState != CriticalModeState::onEnter; }, 400);
        // Steps are 0.02 s long, so 5 s is 250 of them; the tolerance lets the count be off by one
        // step either way.
        EXPECT_NEAR(steps * 0.02, 5.0, 0.021);
        EXPECT_EQ(w.cm->currentState, CriticalModeState::onExit);
        // The timer is back at zero as soon as the chase ends, so the next one does not start
        // part-way through.
        EXPECT_FLOAT_EQ(w.cm->timeEplased, 0.f);
    }
    {
        ContactScene w;
        holdSpeed(w, 38.f);
        w.cm->doOnEnter();
        w.steps(100); // 2 s at 38
        // The length follows the current speed instead of being fixed when the chase begins. At 38
        // the same formula gives (3 - 1) x 2.5 = 5 s.
        w.c->currentLevelSpeed = 65.f; // the chase is now (3 - 65/38) x 2.5 = 3.22 s long
        const int more = w.stepUntil([&] { return w.cm->currentState != CriticalModeState::onEnter; }, 400);
        // The 100 steps already run count towards the shorter length: 3.224 s is about 161 steps,
        // so some 61 more are expected.
        EXPECT_NEAR((100 + more) * 0.02, 3.224, 0.03);
    }
}

TEST(CriticalMode, GaugeFillsAndPulsesAndPauseFreezesIt) {
    ContactScene w;
    holdSpeed(w, 38.f);
    GameObject* gauge = w.scene->createObject("gauge");
    // This is the gauge's resting size, which the pulse grows from and must return to. The heart
    // image is its child, so the pulse scales the parent while the fill changes on the image.
    gauge->transform().localScale = glm::vec3(10.437f, 10.437f, 1.f);
    w.cm->heart = w.scene->createObject("heart", gauge)->addComponent<Image>();

    w.cm->doOnEnter();
    w.steps(25);
    EXPECT_NEAR(w.cm->heart->fillAmount, 0.5f / 5.f, 0.01f);
    EXPECT_NEAR(gauge->transform().localScale.get().x, 13.f, 0.01f) << "the pulse reaches 13 after 0.5 s";
    w.steps(12);
    // Twelve steps are 0.24 s, or 0.48 of a half-second shrink back over 13 - 10.437 = 2.563,
    // which gives about 11.77.
    EXPECT_NEAR(gauge->transform().localScale.get().x, 13.f - 2.563f * 0.48f, 0.1f) << "and shrinks again";

    w.setState("onPauseGame");
    const float t = w.cm->timeEplased, fill = w.cm->heart->fillAmount;
    // Two seconds of steps pass while paused. Had the chase gone on, its timer would have moved
    // from 0.74 s to 2.74 s.
    w.steps(100);
    EXPECT_FLOAT_EQ(w.cm->timeEplased, t);
    EXPECT_FLOAT_EQ(w.cm->heart->fillAmount, fill);

    w.setState("OnGameRunning");
    w.stepUntil([&] { return w.cm->currentState != CriticalModeState::onEnter; }, 400);
    EXPECT_FLOAT_EQ(w.cm->heart->fillAmount, 1.f);
    w.steps(50);
    EXPECT_NEAR(gauge->transform().localScale.get().x, 10.437f, 0.01f) << "the exit shrink ends the pulse";
    // A further second shows that the scale stays at rest and no new pulse begins after the exit.
    w.steps(50);
    EXPECT_NEAR(gauge->transform().localScale.get().x, 10.437f, 0.01f);
}

TEST(CriticalMode, StatesIgnoreCallsOutOfTurnAndResetFiresNothing) {
    ContactScene w;
    // HideVillains has an effect only from onExit: here it is tried from Idle, and below from
    // onEnter, and neither call changes the state.
    w.cm->HideVillains();
    EXPECT_EQ(w.cm->currentState, CriticalModeState::Idle);
    w.cm->doOnEnter();
    w.cm->HideVillains();
    EXPECT_EQ(w.cm->currentState, CriticalModeState::onEnter);
    w.cm->Reset();
    EXPECT_EQ(w.cm->currentState, CriticalModeState::Idle);
    EXPECT_EQ(w.tally->resets, 0) << "Reset during a chase does not fire onReset";

    w.cm->doOnEnter();
    w.cm->doOnExit();
    w.cm->doOnEnter(); // the villains are still leaving: no new chase
    EXPECT_EQ(w.cm->currentState, CriticalModeState::onExit);
    w.cm->HideVillains();
    EXPECT_EQ(w.cm->currentState, CriticalModeState::Idle);
    // One reset in the whole test: it comes from the full path onEnter, onExit, Idle, and none of
    // the earlier calls added to it.
    EXPECT_EQ(w.tally->resets, 1);
}

TEST(CriticalMode, AGrazeWhileTheVillainsLeaveIsSurvivedAndStartsNoChase) {
    ContactScene w;
    w.cm->doOnEnter();
    w.cm->doOnExit();
    Collider* o = w.obstacle("wall", {3, 0, 0}, {9, 4, 80}, false);
    // Half-way along the wall and just off its left edge, after a move towards it: a side contact,
    // which would end the run if the state were still onEnter.
    w.place({2.5f, 0, 40});
    w.c->trackMovementLast = 1;
    w.c->OnCharacterColliderEnterTrigger(o);
    EXPECT_FALSE(w.c->isGameOver);
    EXPECT_EQ(w.tally->stumbles, 1) << "onStumple fires";
    EXPECT_EQ(w.cm->currentState, CriticalModeState::onExit);
}

TEST(CriticalMode, OneInstance) {
    ContactScene w;
    GameObject* second = w.scene->createObject("second");
    // The object is switched off first, so the controller wakes at setActive(true) and the check
    // for an existing instance runs there.
    second->setActive(false);
    second->addComponent<CriticalModeController>();
    second->setActive(true);
    EXPECT_TRUE(second->isDestroyed());
    w.frames(1);
    EXPECT_EQ(CriticalModeController::instance, w.cm);
    EXPECT_EQ(w.scene->find("second"), nullptr) << "the second one takes its object with it";
}
