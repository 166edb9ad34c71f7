#include "world/CharacterObstacle.h"

namespace canopy {

CANOPY_REGISTER(CharacterObstacle, Component) {
    t.field("lastWarrior", &CharacterObstacle::lastWarrior);
    t.field("singleWarrior", &CharacterObstacle::singleWarrior);
}

} // namespace canopy
