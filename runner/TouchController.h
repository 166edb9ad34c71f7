#pragma once
// Turns one-finger presses into swipes. A press is followed until it has travelled farther than the
// screen width / fSensitivity; its direction then becomes the waiting swipe and the rest of that press
// is ignored, so one press gives at most one swipe, found while the finger is still moving.
// getSwipeDirection() hands the waiting swipe over once.
//
// Pointer positions are pixels with y growing upwards: a positive inputY is an upward swipe.
#include <cstdint>

#include "platform/core/Component.h"

namespace canopy {

class TouchController : public Component {
    CANOPY_COMPONENT(TouchController)
public:
    enum class SwipeDirection { Null = 0, Down = 1, Up = 2, Right = 3, Left = 4 };

    float fSensitivity = 25.f;
    SwipeDirection sSwipeDirection = SwipeDirection::Null;
    float fInitialX = 0.f, fInitialY = 0.f;
    float fFinalX = 0.f, fFinalY = 0.f;
    int iTouchStateFlag = 0; // 0 idle, 1 following a press, 2 swipe found (left again in the same frame)
    float inputX = 0.f, inputY = 0.f;
    float slope = 0.f;
    float fDistance = 0.f;

    void start() override;
    void update() override { followPointer(); }

    // Follows the pointer for this frame, once a frame however often it is called. The runner calls
    // it before it takes the swipe, so a swipe acts in the frame it is recognised whichever of the
    // two components the frame reaches first.
    void followPointer();

    // The waiting swipe, cleared to Null as it is taken.
    SwipeDirection getSwipeDirection();
    // Classifies the displacement from (fInitialX, fInitialY) to (fFinalX, fFinalY).
    SwipeDirection swipeDirection();

private:
    int64_t followedFrame_ = -1;
};

} // namespace canopy
