/*
 * Keeps tweens in one vector of slots that are reused once they are no longer live. The public
 * starters build a tween, directly or through objectTween, and add gives it an id and a slot.
 * update then advances the live slots, writes their values through apply and calls the completion
 * operation at the end. Ending a tween only clears its live flag, so a slot stays in place until
 * add takes it again or clear empties the pool.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <span>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/TypeInfo.h"

namespace canopy {

// Progress past the end is clamped here, so callers may pass more than 1. QuadOut starts fast and
// slows down: t = 0.5 gives 1 - 0.5 * 0.5 = 0.75. An unlisted ease acts as Linear.
float applyEase(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadOut: return 1.f - (1.f - t) * (1.f - t);
    }
    return t;
}

Tweener& Tweener::get() {
    static Tweener* t = new Tweener; // never destroyed, like the engine that steps it
    return *t;
}

Tweener::Tweener() { tweens_.reserve(256); }

// A replaced tween stops where it stands and its completion is not called. Move and MoveLocal
// count as one kind because both write the object's position. Value tweens have no object, so they
// skip this check and can run side by side.
TweenId Tweener::add(Tween t) {
    // A new tween of the same kind on the same object replaces the running one.
    if (t.object)
        for (auto& x : tweens_)
            if (x.live && x.object == t.object &&
                (x.kind == t.kind || (x.kind == Kind::Move && t.kind == Kind::MoveLocal) ||
                 (x.kind == Kind::MoveLocal && t.kind == Kind::Move)))
                x.live = false;
    t.id = nextId_++;
    // Id 0 means "no tween" in TweenId, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    t.live = true;
    for (auto& x : tweens_)
        if (!x.live) {
            x = std::move(t);
            return {x.id};
        }
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

// The name is resolved once, when the tween starts. An unknown name is logged and gives null, and
// the tween then runs without a completion.
static const OpInfo* completion(Component* target, std::string_view name) {
    if (!target || name.empty()) return nullptr;
    const OpInfo* op = target->type().findOp(name, 0);
    if (!op) logLine("Tween completion: ", target->type().name, " has no operation \"", name, "\"");
    return op;
}

TweenId Tweener::objectTween(Kind kind, GameObject* o, glm::vec3 from, glm::vec3 to, float duration, Ease ease,
                             Component* cb, std::string_view onComplete) {
    if (!o) return {};
    Tween t;
    t.kind = kind;
    t.object = o;
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.ease = ease;
    t.callbackTarget = cb;
    t.onComplete = completion(cb, onComplete);
    return add(std::move(t));
}

TweenId Tweener::moveTo(GameObject* o, glm::vec3 target, float duration, Ease ease, bool local, Component* cb,
                        std::string_view onComplete) {
    if (!o) return {};
    // The start value is read now, in the same space the tween will write: local for MoveLocal,
    // world for Move.
    const glm::vec3 from = local ? o->transform().localPosition : o->transform().position();
    return objectTween(local ? Kind::MoveLocal : Kind::Move, o, from, target, duration, ease, cb, onComplete);
}

TweenId Tweener::scaleTo(GameObject* o, glm::vec3 target, float duration, Ease ease, Component* cb,
                         std::string_view onComplete) {
    if (!o) return {};
    return objectTween(Kind::Scale, o, o->transform().localScale, target, duration, ease, cb, onComplete);
}

TweenId Tweener::rotateTo(GameObject* o, glm::vec3 euler, float duration, Ease ease, Component* cb,
                          std::string_view onComplete) {
    if (!o) return {};
    // The start angles are derived from the quaternion, and each axis is then interpolated by
    // itself. The turn follows the given numbers, not the shortest arc: from 0 to 350 goes through
    // 175.
    const glm::vec3 from = glm::degrees(glm::eulerAngles(o->transform().localRotation.get()));
    return objectTween(Kind::Rotate, o, from, euler, duration, ease, cb, onComplete);
}

TweenId Tweener::value(Component* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                       Ease ease, std::string_view onComplete) {
    Tween t;
    t.kind = Kind::Value;
    t.owner = owner;
    t.fromValue = from;
    t.toValue = to;
    t.duration = duration;
    t.ease = ease;
    t.onUpdate = std::move(onUpdate);
    t.callbackTarget = owner;
    t.onComplete = completion(owner, onComplete);
    return add(std::move(t));
}

// The value stays where the last step left it, and the completion is not called. An id whose tween
// has ended matches nothing live.
void Tweener::cancel(TweenId id) {
    for (auto& t : tweens_)
        if (t.live && t.id == id.id) t.live = false;
}

void Tweener::cancelAll(const GameObject* o) {
    for (auto& t : tweens_)
        if (t.object == o) t.live = false;
}

bool Tweener::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.live && t.id == id.id; });
}

size_t Tweener::count() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.live; }));
}

void Tweener::apply(Tween& t, float f) {
    const float e = applyEase(t.ease, f);
    switch (t.kind) {
    case Kind::Move: t.object->transform().setPosition(t.from + (t.to - t.from) * e); break;
    case Kind::MoveLocal: t.object->transform().localPosition = t.from + (t.to - t.from) * e; break;
    case Kind::Scale: t.object->transform().localScale = t.from + (t.to - t.from) * e; break;
    case Kind::Rotate: t.object->transform().setLocalEulerAngles(t.from + (t.to - t.from) * e); break;
    case Kind::Value:
        if (t.onUpdate) t.onUpdate(t.fromValue + (t.toValue - t.fromValue) * e);
        break;
    }
}

void Tweener::update(float dt) {
    const size_t n = tweens_.size();
    // n is fixed first, so tweens appended by a callback wait for the next update, while one
    // placed in a free slot further on is still stepped in this pass. The second bound covers a
    // callback that empties the pool.
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        if (!tweens_[i].live) continue;
        Tween& t = tweens_[i];
        if ((t.object && t.object->isDestroyed()) || (t.owner && t.owner->isDestroyed())) {
            t.live = false;
            continue;
        }
        t.elapsed += dt;
        // A zero duration finishes on its first step.
        const float f = t.duration > 0 ? t.elapsed / t.duration : 1.f;
        apply(t, f);
        if (f >= 1.f) {
            // The slot is released before the completion runs, so an operation that starts a new
            // tween may take this very slot. Target and operation are therefore copied out first.
            t.live = false;
            Component* target = t.callbackTarget;
            const OpInfo* op = t.onComplete;
            if (op && target && !target->isDestroyed()) {
                try {
                    op->call(target, std::span<const Arg>{});
                } catch (const std::exception& ex) {
                    logLine("Tween completion ", op->name, " failed: ", ex.what());
                }
            }
        }
    }
}

void Tweener::shiftOrigin(const glm::vec3& delta) {
    for (Tween& t : tweens_) {
        if (!t.live || !t.object) continue;
        // A move from 0 to 10 under a shift of -100 becomes -100 to -90, with its progress
        // unchanged. Local moves under a parent are relative to it and need no shift.
        if (t.kind == Kind::Move || (t.kind == Kind::MoveLocal && !t.object->parent())) {
            t.from += delta;
            t.to += delta;
        }
    }
}

// Ended slots are covered too, so none keeps a pointer to the freed object.
void Tweener::forget(const GameObject* o) {
    for (auto& t : tweens_)
        if (t.object == o) {
            t.live = false;
            t.object = nullptr;
        }
}

void Tweener::forget(const Component* c) {
    for (auto& t : tweens_)
        if (t.owner == c || t.callbackTarget == c) {
            // Losing the owner ends the tween. Losing only the callback target lets it run on
            // without a completion.
            if (t.owner == c) t.live = false;
            t.callbackTarget = nullptr;
            t.onComplete = nullptr;
        }
}

// nextId_ is not reset, so an id from before does not match the tweens started next.
void Tweener::clear() { tweens_.clear(); }

} // namespace canopy
