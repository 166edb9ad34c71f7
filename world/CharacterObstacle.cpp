#include "world/CharacterObstacle.h"

namespace canopy {

CANOPY_REGISTER(CharacterObstacle, Component) {
}

} // namespace canopy
