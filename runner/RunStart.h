#pragma once
// The start of a run: the cage door swinging open and the countdown on a pulsing label that releases
// the forward run. The countdown is a chain of scale tweens, each calling the next step (an operation
// of the runner component, by name) when done. A step that falls due while the runner is off (the
// pause screen) waits until it is back, so the countdown never runs out behind the pause screen.
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include "platform/time/Task.h"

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

    // A countdown step held while the runner was off runs now; a reset forgets it.
    void resumeHeldStep();
    void dropHeldStep() { countdownHeld_ = nullptr; }

private:
    Task swingCageShut();
    void pulse(float to, const char* next);

    Component& host_;
    RunnerMotion& motion_;
    void (RunStart::*countdownHeld_)() = nullptr;
};

} // namespace canopy
