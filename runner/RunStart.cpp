#include "runner/RunStart.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Text.h"
#include "runner/RunnerMotion.h"

namespace canopy {

RunStart::RunStart(Component& host, RunnerMotion& motion) : host_(host), motion_(motion) {}

void RunStart::cageopen() {
    if (motion_.player) motion_.player->transform().localPosition = glm::vec3(0.f);
    if (!cageopener) return;
    Tweener::get().rotateTo(cageopener, glm::vec3(0.f, 0.f, -152.f), 0.5f, Ease::Linear);
    host_.startTask(swingCageShut());
}

Task RunStart::swingCageShut() {
    co_await waitSeconds(3.f);
    if (cageopener) Tweener::get().rotateTo(cageopener, glm::vec3(0.f, 0.f, 162.f), 0.666f, Ease::Linear);
}

// Pulsing scales x and y in 0.5 s and then calls the next step of the chain.
void RunStart::pulse(float to, const char* next) {
    if (!tex) return;
    const float z = tex->transform().localScale.get().z;
    Tweener::get().scaleTo(tex, glm::vec3(to, to, z), 0.5f, Ease::Linear, &host_, next);
}

// The countdown holds the runner until it releases it, in every run: the previous run's countdown
// left the forward run on.
void RunStart::xronome() {
    motion_.arxise = false;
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
    if (auto held = countdownHeld_) {
        countdownHeld_ = nullptr;
        (this->*held)();
    }
}

void RunStart::doPlayerRun() {
    if (motion_.playerAnimator) motion_.playerAnimator->play("run");
}

} // namespace canopy
