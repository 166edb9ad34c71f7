#pragma once
// Ready-made copies of the effect templates, made once when the runner is created, so that spawning an
// effect during a run only moves an object into the live part of the scene. The pool sits on an
// inactive root object of its own: parked copies are its children (asleep because the root is off),
// a live copy is wherever its EffetcController put it and comes back here when its lifetime is over.
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class EffectPool : public Component {
    CANOPY_COMPONENT(EffectPool)
public:
    // Makes `copies` parked copies of every template that carries an EffetcController.
    void fill(const std::vector<GameObject*>& templates, int copies);
    // A parked copy of the template, still under the pool; none when all are in use. Moving it under an
    // active object brings it to life.
    GameObject* take(const GameObject* source) const;
    void park(GameObject* copy);
    int parkedCount() const { return int(gameObject()->childCount()); }
};

} // namespace canopy
