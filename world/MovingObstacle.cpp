#include "world/MovingObstacle.h"

namespace canopy {

CANOPY_REGISTER(MovingObstacle, Component) {
    t.field("speed", &MovingObstacle::speed);
    t.field("lockSpeed", &MovingObstacle::lockSpeed);
    t.field("type", &MovingObstacle::obstacleType);
}

} // namespace canopy
