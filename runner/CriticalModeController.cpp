/*
 * Runs a chase as a small state machine: each physics step in play advances the clock, fills the
 * gauge, recomputes the chase length from the runner's speed and ends the chase once the clock
 * reaches it. Entering and leaving set the state before firing their callback list, so listeners
 * already see the new one. After an exit, HideVillains or Reset must return the state to idle
 * before another chase can begin.
 */
#include "runner/CriticalModeController.h"

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Image.h"
#include "presentation/RunControl.h"
#include "runner/RunnerMotion.h"

namespace canopy {

CANOPY_REGISTER(CriticalModeController, Component) {
    Trace::addFrameFields(&CriticalModeController::traceFields);
    t.field("currentState", &CriticalModeController::currentState);
    t.field("criticalModeDuration", &CriticalModeController::criticalModeDuration);
    t.field("onEnterState", &CriticalModeController::onEnterState);
    t.field("onExitState", &CriticalModeController::onExitState);
    t.field("onReset", &CriticalModeController::onReset);
    t.field("timeEplased", &CriticalModeController::timeEplased);
    t.field("crmoddur", &CriticalModeController::crmoddur);
    t.field("heart", &CriticalModeController::heart);
    t.field("controller", &CriticalModeController::controller);
    t.op("doOnEnter", &CriticalModeController::doOnEnter);
    t.op("doOnExit", &CriticalModeController::doOnExit);
    t.op("HideVillains", &CriticalModeController::HideVillains);
    t.op("Reset", &CriticalModeController::Reset);
    // The pulse tweens call scaleup and scaledown by these registered names, so the strings in
    // pulseTo's callers must match them.
    t.op("scaleup", &CriticalModeController::scaleup);
    t.op("scaledown", &CriticalModeController::scaledown);
    t.op("scaledownn", &CriticalModeController::scaledownn);
}

namespace {

// The runner's motion on the object with the runner component.
const RunnerMotion* runnerOn(const GameObject* o) {
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (const auto* motion = dynamic_cast<const RunnerMotion*>(c.get())) return motion;
    return nullptr;
}

} // namespace

const char* criticalModeStateName(CriticalModeState s) {
    switch (s) {
    case CriticalModeState::Idle: return "Idle";
    case CriticalModeState::onEnter: return "onEnter";
    case CriticalModeState::onExit: return "onExit";
    }
    return "Idle";
}

void CriticalModeController::traceFields(nlohmann::ordered_json& j) {
    if (instance) j["critical"] = criticalModeStateName(instance->currentState);
}

void CriticalModeController::awake() {
    // A second controller removes its own object; onDestroy compares before clearing, so the
    // duplicate's end does not wipe the pointer to the first.
    if (instance && instance != this) {
        destroy(gameObject());
        return;
    }
    instance = this;
    crmoddur = criticalModeDuration;
}

void CriticalModeController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CriticalModeController::fixedUpdate() {
    const RunControl* run = RunControl::current();
    if (!run || !run->isInGamePlay() || currentState != CriticalModeState::onEnter) return;
    timeEplased += Time::fixedDeltaTime();
    // This uses the length from the previous step; zero or less shows a full gauge instead of
    // dividing by it.
    setFill(crmoddur > 0.f ? timeEplased / crmoddur : 1.f);
    // At speed 57, 1.5 times the start speed, this gives (3 - 1.5) * 2.5 = 3.75 s, so a chase
    // already 4 s old ends in this same step. Without a runner the last length stands.
    if (const RunnerMotion* c = runnerOn(controller))
        crmoddur = (3.f - c->currentLevelSpeed / RunnerTuning::startSpeed) * 2.5f;
    if (timeEplased >= crmoddur) {
        doOnExit();
        setFill(1.f);
    }
}

void CriticalModeController::doOnEnter() {
    // A call during a chase or its exit is ignored, so it neither restarts nor extends the clock.
    if (currentState != CriticalModeState::Idle) return;
    currentState = CriticalModeState::onEnter;
    onEnterState.invoke();
    scaleup();
}

void CriticalModeController::doOnExit() {
    timeEplased = 0.f;
    currentState = CriticalModeState::onExit;
    onExitState.invoke();
    scaledownn();
}

void CriticalModeController::HideVillains() {
    // A late call, after Reset or during a new chase, changes nothing and fires no list.
    if (currentState != CriticalModeState::onExit) return;
    currentState = CriticalModeState::Idle;
    onReset.invoke();
}

void CriticalModeController::Reset() {
    currentState = CriticalModeState::Idle;
    timeEplased = 0.f;
}

// The pulse scales the gauge's parent between 13 and 10.437 every half second; a new scale tween on
// the same object replaces the running one, so the shrink at the end of the chase stops the pulse.
void CriticalModeController::pulseTo(float s, const char* next) {
    GameObject* target = heart ? heart->gameObject()->parent() : nullptr;
    if (!target) return;
    const float z = target->transform().localScale.get().z;
    // A null next gives the tween no follow-up call, which is how the pulse ends.
    services().tweens.scaleTo(target, glm::vec3(s, s, z), 0.5f, Ease::Linear, next ? this : nullptr, next ? next : "");
}

void CriticalModeController::scaleup() { pulseTo(13.f, "scaledown"); }
void CriticalModeController::scaledown() { pulseTo(10.437f, "scaleup"); }
void CriticalModeController::scaledownn() { pulseTo(10.437f, nullptr); }

void CriticalModeController::setFill(float f) {
    if (heart) heart->fillAmount = f;
}

} // namespace canopy
