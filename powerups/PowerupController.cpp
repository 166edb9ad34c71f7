#include "powerups/PowerupController.h"

namespace canopy {

CANOPY_REGISTER(PowerupController, Component) {
    t.field("arxx", &PowerupController::arxx);
    t.field("dyo", &PowerupController::dyo);
    t.op("Reset", &PowerupController::Reset);
}

} // namespace canopy
