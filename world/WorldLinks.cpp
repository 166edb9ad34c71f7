#include "world/WorldLinks.h"

#include <cmath>

namespace canopy {

float RunnerLink::jumpLength() {
    const RunnerLink* r = current_;
    if (!r) {
        // The runner's start values: speed 38, a jump 10 high under gravity 100.
        return 38.f * 2.f * std::sqrt(2.f * 100.f * 10.f) / 100.f;
    }
    const float speed = r->currentLevelSpeed() > 0.f ? r->currentLevelSpeed() : r->startSpeed();
    return speed * 2.f * r->jumpVerticalSpeed(r->jumpHeight()) / r->gravity();
}

} // namespace canopy
