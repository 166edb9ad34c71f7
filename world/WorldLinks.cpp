/*
 * Works out jump length from the linked runner, or from tuning values without one.
 */
#include "world/WorldLinks.h"

#include "world/RunnerTuning.h"

namespace canopy {

float RunnerLink::jumpLength() {
    const RunnerLink* r = current_;
    if (!r) return RunnerTuning::jumpLength(RunnerTuning::startSpeed);
    const float speed = r->currentLevelSpeed() > 0.f ? r->currentLevelSpeed() : r->startSpeed();
    // Forward speed times air time 2v/g: speed 10, v 8, gravity 32 give 5.
    return speed * 2.f * r->jumpVerticalSpeed(r->jumpHeight()) / r->gravity();
}

} // namespace canopy
