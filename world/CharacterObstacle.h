#pragma once
// The enemy fighters. The population step copies `lastWarrior` and `singleWarrior` from the
// placeholder and starts and stops them; the fight itself is not built yet.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class CharacterObstacle : public Component {
    CANOPY_COMPONENT(CharacterObstacle)
public:
    bool lastWarrior = false;
    bool singleWarrior = false;

    void doActive() {}
    void doDeactive() {}
    static void Reset() {}
    static void hanlePause(bool) {}
    static void handleDeath() {}
    static void onClick(glm::vec3) {}
    static void makeKarateMove() {}
    void onCharacterHit() {}
};

} // namespace canopy
