/*
 * Counts down on a text label by passing control between scaleup and scaledown: playy starts the
 * first half-second tween, and each tween names the method that follows it. Only scaleup lowers
 * the count, and on finding 0 it calls endSkyPhase, which puts the scene back. The camera position
 * it restores comes from PowerupController, whose dobomb1collected must have stored arxxcam before
 * the end is reached.
 */
#include "powerups/deyterolepta.h"

#include <string>

#include "platform/anim/HumanoidRig.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"
#include "powerups/PowerupController.h"
#include "presentation/RunControl.h"
#include "runner/Controller.h"

namespace canopy {

CANOPY_REGISTER(deyterolepta, Component) {
    t.field("deyt", &deyterolepta::deyt);
    t.field("lightt", &deyterolepta::lightt);
    t.field("aaa", &deyterolepta::aaa);
    t.field("onFinished", &deyterolepta::onFinished);
    t.op("playy", &deyterolepta::playy);
    t.op("scaleup", &deyterolepta::scaleup);
    t.op("scaledown", &deyterolepta::scaledown);
}

namespace {
// The run controller and the runner, as the power-up manager was handed them.
RunControl* runControl() {
    const PowerupController* pc = PowerupController::instance;
    return pc ? pc->runControl() : nullptr;
}

bool paused() {
    RunControl* run = runControl();
    return run && run->gameStateName() == GameStateName::pauseGame;
}
} // namespace

void deyterolepta::onDestroy() {
    if (instance == this) instance = nullptr;
}

void deyterolepta::pulse(float to, const char* next) {
    const float z = transform().localScale.get().z;
    services().tweens.scaleTo(gameObject(), glm::vec3(to, to, z), 0.5f, Ease::Linear, this, next);
}

void deyterolepta::showCount() {
    if (Text* label = getComponent<Text>()) label->setText(std::to_string(deyt));
}

void deyterolepta::playy() {
    deyt = services().store.getInt("deyter", 10);
    running_ = true;
    showCount();
    if (lightt) lightt->setActive(false);
    pulse(1.4f, "scaledown");
}

// A paused step has started no tween, so this task alone keeps the chain alive. It calls the same
// step again from its beginning, and as the count has not been lowered yet, no number is skipped.
Task deyterolepta::holdWhilePaused(bool up) {
    while (paused()) co_await nextPhysicsStep();
    if (up) scaleup();
    else scaledown();
}

void deyterolepta::scaledown() {
    if (paused()) {
        startTask(holdWhilePaused(false));
        return;
    }
    pulse(1.f, "scaleup");
}

void deyterolepta::scaleup() {
    if (paused()) {
        startTask(holdWhilePaused(true));
        return;
    }
    // A start of 3 shows 3, 2, 1 and 0 for two half-second tweens each, so the end comes after
    // about 4 s of play.
    if (deyt != 0) {
        --deyt;
        showCount();
        pulse(1.4f, "scaledown");
        return;
    }
    endSkyPhase();
}

void deyterolepta::cancel() {
    if (!running_) return;
    running_ = false;
    // Both must stop: a live tween, or a task waiting out the pause, would call the next step and
    // carry the chain on.
    services().tweens.cancelAll(gameObject());
    stopAllTasks();
    // A tween cut short can leave x and y between 1 and 1.4.
    transform().localScale = glm::vec3(1.f, 1.f, transform().localScale.get().z);
    if (Text* label = getComponent<Text>()) label->setText("");
    if (lightt) lightt->setActive(true);
    PowerupController* pc = PowerupController::instance;
    if (pc && pc->dyo) pc->dyo->setActive(true);
    if (pc && pc->ena) pc->ena->setActive(false);
    PowerupController::tracePowerup(powerUpTypes::Bomb1, false);
}

void deyterolepta::endSkyPhase() {
    // Cleared first, so a cancel made from here on, for example by a listener of onFinished,
    // returns at once.
    running_ = false;
    if (aaa) aaa->setActive(false);
    if (RunControl* run = runControl()) run->katebasma();
    if (Text* label = getComponent<Text>()) label->setText("");
    PowerupController* pc = PowerupController::instance;
    if (pc && pc->dyo) pc->dyo->setActive(true);
    if (pc && pc->tria) pc->tria->setActive(false);
    Controller* c = pc ? pc->runner() : nullptr;
    if (c) c->arxise = false;
    if (lightt) lightt->setActive(true);
    if (pc && pc->cam) pc->cam->transform().setPosition(pc->arxxcam);
    GameObject* player = c ? c->player : (pc ? pc->player : nullptr);
    GameObject* model = player ? player->find("playerController") : nullptr;
    if (GameObject* shield = model ? model->find(humanoid::Shield) : nullptr)
        shield->setActive(true);
    PowerupController::tracePowerup(powerUpTypes::Bomb1, false);
    onFinished.invoke();
}

} // namespace canopy
