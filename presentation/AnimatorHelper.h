#pragma once
// Plays animation states on its object's animator for the scene's callback lists, and runs callback
// lists when a state's clip has had time to finish: each entry of `onAnimationFinished` names a state;
// playing that state waits its clip's length and then fires the lists of all entries.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class Animator;

struct AnimationFinished {
    std::string animationName;
    CallbackList onAnimationFinished;
    static void describe(RecordBuilder<AnimationFinished>& b) {
        b.field("animationName", &AnimationFinished::animationName);
        b.field("onAnimationFinished", &AnimationFinished::onAnimationFinished);
    }
};

class AnimatorHelper : public Component {
    CANOPY_COMPONENT(AnimatorHelper)
public:
    Animator* animator = nullptr;
    std::vector<AnimationFinished> onAnimationFinished;

    void awake() override;
    void play(std::string animation);
    void playRebind(std::string animation);
    void playRebind1();

private:
    Task waitForEnd(float seconds);
    float clipLength(const std::string& name) const;
};

} // namespace canopy
