/*
 * Swings the cage door open and later shut, and counts down on a label before releasing the
 * runner. Each finished scale tween calls scaledown1 or scaleup1 through the host. Across a pause,
 * holdPulse keeps a running tween's remaining time, a step called while the host is off parks
 * itself, and resumeHeldStep continues either.
 */
#include "runner/RunStart.h"

#include <algorithm>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"
#include "runner/RunnerMotion.h"

namespace canopy {

RunStart::RunStart(Component& host, RunnerMotion& motion) : host_(host), motion_(motion) {}

void RunStart::cageopen() {
    if (motion_.player) motion_.player->transform().localPosition = glm::vec3(0.f);
    if (!cageopener) return;
    host_.services().tweens.rotateTo(cageopener, glm::vec3(0.f, 0.f, -152.f), 0.5f, Ease::Linear);
    host_.startTask(swingCageShut());
}

Task RunStart::swingCageShut() {
    // The wait starts together with the 0.5 s opening swing, so the door stands open for about 2.5
    // s.
    co_await waitSeconds(3.f);
    if (cageopener) host_.services().tweens.rotateTo(cageopener, glm::vec3(0.f, 0.f, 162.f), 0.666f, Ease::Linear);
}

// Pulsing scales x and y in 0.5 s and then calls the next step of the chain.
void RunStart::pulse(float to, const char* next, float duration) {
    if (!tex) return;
    const float z = tex->transform().localScale.get().z;
    pulse_ = host_.services().tweens.scaleTo(tex, glm::vec3(to, to, z), duration, Ease::Linear, &host_, next);
    pulseTo_ = to;
    // Only the pointer is kept for a resume, so next must outlive the pulse; the callers pass
    // literals.
    pulseNext_ = next;
    pulseEnds_ = Time::timeAsDouble() + double(duration);
}

void RunStart::holdPulse() {
    Tweener& tweens = host_.services().tweens;
    if (!pulse_ || !tweens.running(pulse_)) return;
    tweens.cancel(pulse_);
    pulse_ = {};
    pulseLeft_ = float(std::max(pulseEnds_ - Time::timeAsDouble(), 0.0));
    pulseHeld_ = true;
}

// The countdown holds the runner until it releases it, in every run: the previous run's countdown
// left the forward run on.
void RunStart::xronome() {
    motion_.arxise = false;
    pulseHeld_ = false;
    pulse(2.4f, "scaledown1");
    timee = 3;
}

void RunStart::scaledown1() {
    if (!host_.isActiveAndEnabled()) {
        countdownHeld_ = &RunStart::scaledown1;
        return;
    }
    pulse(1.f, "scaleup1");
}

void RunStart::scaleup1() {
    if (!host_.isActiveAndEnabled()) {
        countdownHeld_ = &RunStart::scaleup1;
        return;
    }
    Text* label = tex ? tex->getComponent<Text>() : nullptr;
    // Counting from 3, the calls at 1, 2 and 3 s of play show 2, 1 and 0; the one at 4 s finds
    // zero and releases the runner.
    if (timee == 0) {
        motion_.arxise = true;
        if (label) label->setText("");
        return;
    }
    --timee;
    if (label) label->setText(std::to_string(timee));
    pulse(2.4f, "scaledown1");
}

void RunStart::resumeHeldStep() {
    if (pulseHeld_) {
        pulseHeld_ = false;
        pulse(pulseTo_, pulseNext_, pulseLeft_); // from the scale where it stood
    }
    if (auto held = countdownHeld_) {
        // Cleared before the call, because the step parks itself again if the host is still off,
        // and clearing afterwards would lose it.
        countdownHeld_ = nullptr;
        (this->*held)();
    }
}

void RunStart::doPlayerRun() {
    if (motion_.playerAnimator) motion_.playerAnimator->play("run");
}

} // namespace canopy
