/*
 * Plays one value between two ends by moving factor_ through 0..1, where direction_ gives the
 * sign. Play sets direction and clears the wait, update advances factor_ once a frame, and apply
 * eases it and writes the result to the transform or to the target operation. Play leaves factor_
 * alone, so a play continues from where the last one stopped.
 */
#include "platform/tween/PanelTween.h"

#include <algorithm>

#include "platform/time/Time.h"

namespace canopy {

CANOPY_REGISTER(PanelTween, Component) {
    t.field("kind", &PanelTween::kind);
    t.field("from", &PanelTween::from);
    t.field("to", &PanelTween::to);
    t.field("duration", &PanelTween::duration);
    t.field("delay", &PanelTween::delay);
    t.field("ease", &PanelTween::ease);
    t.field("valueTarget", &PanelTween::valueTarget);
    t.field("valueOp", &PanelTween::valueOp);
    t.field("onFinished", &PanelTween::onFinished);
    t.op("PlayForward", &PanelTween::PlayForward);
    t.op("PlayReverse", &PanelTween::PlayReverse);
    t.op("Play", &PanelTween::Play);
    t.op("ResetToBeginning", &PanelTween::ResetToBeginning);
}

void PanelTween::PlayForward() { Play(true); }
void PanelTween::PlayReverse() { Play(false); }

void PanelTween::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    playing_ = true;
    waited_ = 0.f;
    apply();
}

void PanelTween::ResetToBeginning() {
    factor_ = 0.f;
    playing_ = false;
    apply();
}

void PanelTween::update() {
    if (!playing_) return;
    const float dt = Time::deltaTime();
    if (waited_ < delay) {
        waited_ += dt;
        return;
    }
    // With duration 0.3 and dt 0.03 a step is 0.1. A duration of zero or less jumps straight to
    // the end being played towards.
    factor_ = duration > 0.f ? std::clamp(factor_ + direction_ * dt / duration, 0.f, 1.f) : (direction_ > 0 ? 1.f : 0.f);
    apply();
    if ((direction_ > 0 && factor_ >= 1.f) || (direction_ < 0 && factor_ <= 0.f)) {
        // Cleared before the callbacks run, so a callback that calls Play again is not stopped
        // afterwards.
        playing_ = false;
        onFinished.invoke();
    }
}

void PanelTween::apply() {
    const float e = applyEase(Ease(ease), factor_);
    const glm::vec3 v = from + (to - from) * e;
    switch (kind) {
    case Position: transform().localPosition = v; break;
    case Scale: transform().localScale = v; break;
    case Value:
        if (valueTarget && !valueOp.empty()) {
            // An operation that is missing or does not take a float is skipped silently.
            if (const OpInfo* op = valueTarget->type().findOp(valueOp, 1); op && op->params[0] == ArgKind::Float) {
                const Arg a[1] = {v.x};
                op->call(valueTarget, a);
            }
        }
        break;
    }
}

} // namespace canopy
