#include "world/MovingObstacle.h"

namespace canopy {

CANOPY_REGISTER(MovingObstacle, Component) {
}

} // namespace canopy
