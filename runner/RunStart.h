#pragma once
// The start of a run: the cage door swinging open and the countdown on a pulsing label that releases
// the forward run. The countdown is a chain of scale tweens, each calling the next step (an operation
// of the runner component, by name) when done. While the runner is off (the pause screen) the pulse
// stands still where it is and goes on for the rest of its time when the runner is back, so the
// countdown runs its 4 s of play whatever pauses fall into it.
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include "platform/time/Task.h"
#include "platform/tween/Tweener.h"

namespace canopy {

class Component;
class GameObject;
class RunnerMotion;

class RunStart {
public:
    RunStart(Component& host, RunnerMotion& motion);

    GameObject* tex = nullptr;        // the countdown label
    int timee = 0;                    // seconds left in the countdown
    GameObject* cageopener = nullptr; // the cage door

    void cageopen();
    void xronome();
    void scaleup1();
    void scaledown1();
    void doPlayerRun();

    // The runner goes off: the pulse under way stops where it is.
    void holdPulse();
    // A countdown step or pulse held while the runner was off goes on now; a reset forgets it.
    void resumeHeldStep();
    void dropHeldStep() {
        countdownHeld_ = nullptr;
        pulseHeld_ = false;
    }

private:
    Task swingCageShut();
    void pulse(float to, const char* next, float duration = kPulseTime);

    static constexpr float kPulseTime = 0.5f;
    Component& host_;
    RunnerMotion& motion_;
    void (RunStart::*countdownHeld_)() = nullptr;
    // The pulse under way (or held): its scale, the step it calls and when it ends (game clock; the
    // time it has left while held).
    TweenId pulse_;
    float pulseTo_ = 1.f;
    const char* pulseNext_ = nullptr;
    double pulseEnds_ = 0.0;
    float pulseLeft_ = 0.f;
    bool pulseHeld_ = false;
};

} // namespace canopy
