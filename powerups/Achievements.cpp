#include "powerups/Achievements.h"

namespace canopy {

CANOPY_REGISTER(Achievements, Component) {
    t.op("Reset", &Achievements::Reset);
}

} // namespace canopy
