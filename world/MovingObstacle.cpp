#include "world/MovingObstacle.h"

namespace canopy {

CANOPY_REGISTER(MovingObstacle, Component) {
    t.field("speed", &MovingObstacle::speed);
    t.field("lockSpeed", &MovingObstacle::lockSpeed);
    // `type` in the game's terms; in scene files that key names the component, hence the longer name.
    t.field("obstacleType", &MovingObstacle::obstacleType);
}

} // namespace canopy
