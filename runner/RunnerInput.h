#pragma once
// The per-frame input step: swipes of the swipe detector and keys turned into the runner's moves, and
// "Fire1" into a kick at a nearby enemy. A swipe and a key in the same frame both act, the swipe first.
//
// Part of the runner component (`Controller`), which hands over the peers at creation; the run
// controller hands over the swipe detector when it is created.
#include "runner/TouchController.h"

namespace canopy {

class RunnerLanes;
class RunnerMotion;

class RunnerInput {
public:
    RunnerInput(RunnerMotion& motion, RunnerLanes& lanes);

    void UpdateControls();
    void HandleSwipe(TouchController::SwipeDirection swipeDir);
    void setTouchController(TouchController* detector) { touchController_ = detector; }

private:
    RunnerMotion& motion_;
    RunnerLanes& lanes_;
    TouchController* touchController_ = nullptr;
};

} // namespace canopy
