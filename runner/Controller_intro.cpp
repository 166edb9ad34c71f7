// The start of a run: the cage door swinging open and the countdown on a pulsing label that releases
// the forward run. The countdown is a chain of scale tweens, each calling the next step when done.
// A step that falls due while the runner is off (the pause screen) waits until it is back, so the
// countdown never runs out behind the pause screen.
#include "runner/Controller.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"

namespace canopy {

void Controller::cageopen() {
    if (player) player->transform().localPosition = glm::vec3(0.f);
    if (!cageopener) return;
    Tweener::get().rotateTo(cageopener, glm::vec3(0.f, 0.f, -152.f), 0.5f, Ease::Linear);
    startTask(swingCageShut());
}

Task Controller::swingCageShut() {
    co_await waitSeconds(3.f);
    if (cageopener) Tweener::get().rotateTo(cageopener, glm::vec3(0.f, 0.f, 162.f), 0.666f, Ease::Linear);
}

// Pulsing scales x and y in 0.5 s and then calls the next step of the chain.
void Controller::pulse(float to, const char* next) {
    if (!tex) return;
    const float z = tex->transform().localScale.get().z;
    Tweener::get().scaleTo(tex, glm::vec3(to, to, z), 0.5f, Ease::Linear, this, next);
}

// The countdown holds the runner until it releases it, in every run: the previous run's countdown
// left the forward run on.
void Controller::xronome() {
    arxise = false;
    pulse(2.4f, "scaledown1");
    timee = 3;
}

void Controller::scaledown1() {
    if (!isActiveAndEnabled()) {
        countdownHeld_ = &Controller::scaledown1;
        return;
    }
    pulse(1.f, "scaleup1");
}

void Controller::scaleup1() {
    if (!isActiveAndEnabled()) {
        countdownHeld_ = &Controller::scaleup1;
        return;
    }
    Text* label = tex ? tex->getComponent<Text>() : nullptr;
    if (timee == 0) {
        arxise = true;
        if (label) label->setText("");
        return;
    }
    --timee;
    if (label) label->setText(std::to_string(timee));
    pulse(2.4f, "scaledown1");
}

void Controller::doPlayerRun() {
    if (playerAnimator) playerAnimator->play("run");
}

} // namespace canopy
