/*
 * The component's own side of its lifecycle: switching it on and off, and the timed tasks and
 * delayed calls it owns. Tasks and calls are handed to the Scheduler with `this` as their owner,
 * which is how they are later found and ended. Operation names are looked up in the type
 * information first.
 */
#include "platform/core/Component.h"

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace canopy {

const Services& Component::services() const {
    const Scene* scene = owner_ ? owner_->scene() : nullptr;
    return scene ? scene->services() : Services::process();
}

// The scheduler knows its tasks and calls by this pointer, so they must go before the memory does.
Component::~Component() {
    Scheduler::get().stopAll(this);
    Scheduler::get().cancelInvokes(this);
}

void Component::refreshSteps() {
    const bool s = started_ && isActiveAndEnabled();
    if (s == steps_) return;
    steps_ = s;
    Scene::stepsChanged();
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Done before the return below, so steps_ stays right even when no onEnable() or onDisable()
    // is due.
    refreshSteps();
    if (!owner_ || !owner_->scene() || !owner_->scene()->live() || !owner_->activeInHierarchy() || destroyed_) return;
    // enableDelivered_ keeps the two callbacks in pairs: onDisable() comes only after an
    // onEnable() that was really delivered.
    if (e && !enableDelivered_) {
        enableDelivered_ = true;
        onEnable();
        if (!started_) owner_->scene()->queueStart(this);
    } else if (!e && enableDelivered_) {
        enableDelivered_ = false;
        onDisable();
    }
}

TaskHandle Component::startTask(Task task) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        logLine("Timed task not started: \"", owner_ ? owner_->name : "?", "\" is inactive");
        return {};
    }
    return Scheduler::get().start(this, std::move(task));
}

void Component::stopTask(TaskHandle& h) {
    Scheduler::get().stop(h);
    h = {};
}

void Component::stopAllTasks() { Scheduler::get().stopAll(this); }

void Component::invoke(std::string_view op, float delaySeconds) {
    // A repeat time of 0 means a single call.
    invokeRepeating(op, delaySeconds, 0.f);
}

void Component::invokeRepeating(std::string_view op, float delaySeconds, float repeatSeconds) {
    const OpInfo* o = type().findOp(op, 0);
    if (!o) {
        logLine("Delayed call: ", type().name, " has no operation \"", op, "\" without arguments");
        return;
    }
    // The due time is absolute: a delay of 2 asked at 12.5 s falls due at 14.5 s.
    Scheduler::get().invoke(this, o, Time::timeAsDouble() + delaySeconds, repeatSeconds);
}

void Component::cancelInvoke(std::string_view op) {
    if (const OpInfo* o = type().findOp(op, 0)) Scheduler::get().cancelInvokes(this, o);
}

void Component::cancelInvoke() { Scheduler::get().cancelInvokes(this); }

bool Component::isInvoking(std::string_view op) const {
    const OpInfo* o = type().findOp(op, 0);
    return o && Scheduler::get().isInvoking(this, o);
}

} // namespace canopy
