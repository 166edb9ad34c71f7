/*
 * Advances the game clock by each frame's delta, or puts it back to its starting state.
 */
#include "platform/time/Time.h"

namespace canopy {

void Time::reset() {
    now_ = 0.0;
    frameDelta_ = 0.0;
    fixedDelta_ = 0.02f;
    frame_ = 0;
    inFixed_ = false;
    begun_ = false;
}

void Time::beginFrame(double dt) {
    frameDelta_ = dt;
    now_ += dt;
    // Skipped on the first call, so the first frame has index 0.
    if (begun_) ++frame_;
    begun_ = true;
}

} // namespace canopy
