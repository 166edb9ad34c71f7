#pragma once
// A tween component on an interface panel or object: played forward it slides (position) or scales its
// object from `from` to `to`; played in reverse it goes back; reset puts it at the beginning. It can
// also drive a float operation of another component ("value" kind: the first component of `to` is the
// end value, e.g. a camera's field of view through "setFieldOfView").
// Playing from where it stands: a reverse play half-way through takes half the duration.
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"
#include "platform/tween/Tweener.h"

namespace canopy {

class PanelTween : public Component {
    CANOPY_COMPONENT(PanelTween)
public:
    enum Kind { Position = 0, Scale = 1, Value = 2 };
    int kind = Position;
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    float duration = 0.3f;
    float delay = 0.f;
    int ease = int(Ease::QuadOut);
    Component* valueTarget = nullptr;
    std::string valueOp;
    CallbackList onFinished;

    void PlayForward();
    void PlayReverse();
    void Play(bool forward);
    void ResetToBeginning();
    // 0 at the beginning, 1 at the end.
    float factor() const { return factor_; }
    bool isPlaying() const { return playing_; }

    void update() override;

private:
    void apply();
    float factor_ = 0.f;
    float waited_ = 0.f;
    int direction_ = 1;
    bool playing_ = false;
};

} // namespace canopy
