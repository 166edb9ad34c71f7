/*
 * Runs the life of an effect from enabling to its end, and the pool that lends out copies. `take`
 * only finds a parked copy; the caller's move under an active object triggers `onEnable`, which
 * attaches it and sets its end time. `update` then calls `finish`, which parks or destroys it.
 */
#include "presentation/EffetcController.h"

#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "presentation/EffectPool.h"

namespace canopy {

CANOPY_REGISTER(EffetcController, Component) {
    t.field("ID", &EffetcController::ID);
    t.field("customDestroyTime", &EffetcController::customDestroyTime);
    t.field("effetcsRoot", &EffetcController::effetcsRoot);
    t.op("finish", &EffetcController::finish);
}

void EffetcController::onEnable() {
    effetcsRoot = gameObject()->scene()->find(ID == "point" ? "Player" : "EffetcsRoot");
    if (effetcsRoot) gameObject()->setParent(effetcsRoot, true);
    endsAt_ = Time::timeAsDouble() + lifetime();
    live_ = true;
}

void EffetcController::update() {
    // The tiny margin keeps a rounding error in the summed time from costing an extra frame.
    if (live_ && Time::timeAsDouble() + 1e-9 >= endsAt_) finish();
}

void EffetcController::finish() {
    // Makes a second call harmless: an effect already ended is not parked or destroyed twice.
    if (!live_) return;
    live_ = false;
    if (pool_) pool_->park(gameObject());
    else destroy(gameObject());
}

CANOPY_REGISTER(EffectPool, Component) {}

void EffectPool::fill(const std::vector<GameObject*>& templates, int copies) {
    for (GameObject* t : templates) {
        if (!t || !t->getComponent<EffetcController>()) continue;
        for (int i = 0; i < copies; ++i) {
            GameObject* copy = instantiateIn(*t, *gameObject()->scene(), gameObject());
            copy->getComponent<EffetcController>()->setPool(this, t);
        }
    }
}

GameObject* EffectPool::take(const GameObject* source) const {
    // Live copies have left the pool, so any child is free. The caller must move the copy out
    // before the next `take`, or it gets the same one again.
    for (GameObject* c : gameObject()->children()) {
        const auto* e = c->getComponent<EffetcController>();
        if (e && e->source() == source) return c;
    }
    return nullptr;
}

void EffectPool::park(GameObject* copy) { copy->setParent(gameObject(), false); }

} // namespace canopy
