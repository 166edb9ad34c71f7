#pragma once
// The lane change. A lane request is set up completely inside the call that makes it: the target lane
// is clamped to the three lanes, the side sound plays (also when the runner cannot go further), and a
// short tween eases the lane position, the runner's target x and the yaw of "Player" from wherever they
// stand now. A new request stops the running tween where it is, so a reversal half-way takes half a
// lane's time. The yaw is the leftover turn blended back to 0 plus a bell-shaped turn towards the side
// moved to.
//
// Forced lane changes do not stop the running tween, so two tweens may overlap for a moment; each
// keeps its own start and end values in a small pool made with the runner, which keeps the request
// path free of allocation (the tween's callback captures one pointer).
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include <array>

#include "platform/time/Task.h"
#include "world/RunnerTuning.h"

namespace canopy {

class Component;
class RunnerMotion;

class RunnerLanes {
public:
    // Lane width: the distance between lane centres, for the lanes themselves (trackSpacing starts
    // at it) and for the hit analysis.
    static constexpr float laneWidth = RunnerTuning::laneWidth;

    RunnerLanes(Component& host, RunnerMotion& motion);

    float trackSpacing = laneWidth;
    int trackIndex = 0;             // lane the runner belongs to: -1, 0, 1
    int trackIndexTarget = 0;       // lane the current lane change aims at
    float trackIndexPosition = 0.f; // continuous lane position, moves with the lane tween
    int trackMovementLast = 0;      // last move started; the hit analysis reads it
    float characterRotation = 0.f;  // yaw of "Player", degrees
    float characterAngle = 45.f;    // peak yaw during a lane change
    float laneChangeTime = RunnerTuning::laneChangeTime; // seconds for one full lane

    // Back in the middle lane (a running tween and the yaw carry over).
    void resetLanes();
    // Put straight into the lane nearest to x, facing ahead, with no lane change under way (the
    // return from the sky bonus to where it was picked up). Returns the lane's x.
    float placeInLane(float x);
    float GetTrackX(int trackIndex) const;
    // A lane change of `movement` (-1, 1) that stops the one under way; 0 only stops it.
    void doChangeLane(int movement, float duration);
    // A lane change that lets the one under way run on.
    void ForceChangeTrack(int movement, float duration);
    static float Bell(float x);

private:
    // One running lane tween: the values it eases from and to.
    struct LaneTween {
        RunnerLanes* owner = nullptr;
        TaskHandle handle;
        unsigned serial = 0;
        float fromPosition = 0.f, toLane = 0.f;
        float fromX = 0.f, toX = 0.f;
        float fromRotation = 0.f, dir = 1.f;
        void step(float t);
    };

    void ChangeLane(int move, float duration);
    LaneTween& freeLaneTween();

    Component& host_;
    RunnerMotion& motion_;
    TaskHandle laneTween_; // the lane tween a new request stops
    std::array<LaneTween, 4> laneTweens_{};
    unsigned laneTweenSerial_ = 0;
};

} // namespace canopy
