#pragma once
// The enemy fighters. Not built yet: the class-wide operations do nothing.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class CharacterObstacle : public Component {
    CANOPY_COMPONENT(CharacterObstacle)
public:
    static void Reset() {}
    static void hanlePause(bool) {}
    static void handleDeath() {}
    static void onClick(glm::vec3) {}
    static void makeKarateMove() {}
    void onCharacterHit() {}
};

} // namespace canopy
