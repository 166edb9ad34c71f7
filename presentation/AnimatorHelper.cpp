/*
 * Starts animation states and times their end by clip length rather than by watching the animator.
 * `play` starts a waiting task for each entry naming the state, and the task then fires the
 * callback lists. A wait is not cancelled when another state is played meanwhile.
 */
#include "presentation/AnimatorHelper.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

namespace canopy {

CANOPY_REGISTER(AnimatorHelper, Component) {
    t.field("animator", &AnimatorHelper::animator);
    t.field("onAnimationFinished", &AnimatorHelper::onAnimationFinished);
    t.op("play", &AnimatorHelper::play);
    t.op("playRebind", &AnimatorHelper::playRebind);
    t.op("playRebind1", &AnimatorHelper::playRebind1);
}

// Replaces whatever the scene stored in `animator` with the animator on this object, or null,
// which the other methods check for.
void AnimatorHelper::awake() { animator = getComponent<Animator>(); }

void AnimatorHelper::play(std::string animation) {
    if (animator) animator->play(animation);
    // A state without a clip of the same name gets a length of 0, so its callbacks still run.
    for (const AnimationFinished& e : onAnimationFinished)
        if (e.animationName == animation) startTask(waitForEnd(clipLength(animation)));
}

void AnimatorHelper::playRebind(std::string animation) {
    if (animator) animator->rebind();
    play(std::move(animation));
}

void AnimatorHelper::playRebind1() {
    if (animator) animator->rebind();
}

// The last clip of that name in the controller; 0 when there is none.
float AnimatorHelper::clipLength(const std::string& name) const {
    float length = 0.f;
    if (animator)
        for (const ClipInfo& c : animator->clips())
            if (c.name == name) length = c.length;
    return length;
}

Task AnimatorHelper::waitForEnd(float seconds) {
    co_await waitSeconds(seconds);
    for (AnimationFinished& e : onAnimationFinished) e.onAnimationFinished.invoke();
}

} // namespace canopy
