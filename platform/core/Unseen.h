#pragma once
// Whether what a component moves can be left where it is: in a run that draws nothing
// (Engine::drawsFrames false), objects whose every component only draws (Component::onlyDraws),
// all the way down, are seen by nobody. The answer is kept until the hierarchy changes
// (GameObject::structureSerial), so asking every step costs a comparison.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace canopy {

class UnseenCheck {
public:
    // `roots`: a range of GameObject pointers (null ones count as unseen).
    template <class Roots>
    bool unseenAll(const Roots& roots) {
        if (Engine::get().drawsFrames()) return false;
        const uint64_t serial = GameObject::structureSerial();
        if (serial != serial_) {
            serial_ = serial;
            unseen_ = true;
            for (const GameObject* o : roots)
                if (o && !o->subtreeOnlyDraws()) {
                    unseen_ = false;
                    break;
                }
        }
        return unseen_;
    }
    bool unseen(const GameObject* root) {
        const GameObject* one[] = {root};
        return unseenAll(one);
    }
    // Asks again at the next call (the roots changed).
    void forget() { serial_ = UINT64_MAX; }

private:
    uint64_t serial_ = UINT64_MAX;
    bool unseen_ = false;
};

} // namespace canopy
