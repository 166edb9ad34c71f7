/*
 * Follows one press at a time through iTouchStateFlag and leaves a recognised swipe in
 * sSwipeDirection. Each frame followPointer stores the pointer position and has swipeDirection
 * classify the whole displacement since the press began, so a slow drag counts as well as a flick.
 * The result stays there until getSwipeDirection takes it or a new press clears it.
 */
#include "runner/TouchController.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace canopy {

using SD = TouchController::SwipeDirection;

CANOPY_REGISTER(TouchController, Component) {
    t.field("fSensitivity", &TouchController::fSensitivity);
    t.field("sSwipeDirection", &TouchController::sSwipeDirection);
    t.field("fInitialX", &TouchController::fInitialX);
    t.field("fInitialY", &TouchController::fInitialY);
    t.field("fFinalX", &TouchController::fFinalX);
    t.field("fFinalY", &TouchController::fFinalY);
    t.field("iTouchStateFlag", &TouchController::iTouchStateFlag);
    t.field("inputX", &TouchController::inputX);
    t.field("inputY", &TouchController::inputY);
    t.field("slope", &TouchController::slope);
    t.field("fDistance", &TouchController::fDistance);
}

void TouchController::start() {
    // The negated test also reports a NaN.
    if (!(fSensitivity > 0.f))
        logLine("TouchController on \"", objectPath(gameObject()), "\": fSensitivity must be above 0 (it is ",
                fSensitivity, "); the swipe threshold is the screen width divided by it");
}

void TouchController::followPointer() {
    if (followedFrame_ == Time::frameCount()) return;
    followedFrame_ = Time::frameCount();
    if (iTouchStateFlag == 0 && Input::pointerDown()) {
        const glm::vec2 p = Input::pointerPosition();
        fInitialX = p.x;
        fInitialY = p.y;
        sSwipeDirection = SD::Null; // a swipe nobody took goes with the new press
        iTouchStateFlag = 1;
    }
    // A press that began just above is measured in the same frame, at distance 0, which gives no
    // swipe.
    if (iTouchStateFlag == 1) {
        const glm::vec2 p = Input::pointerPosition();
        fFinalX = p.x;
        fFinalY = p.y;
        const SwipeDirection d = swipeDirection();
        // Tested before the release, so a finger that crosses the threshold in the frame it lifts
        // still swipes.
        if (d != SD::Null) {
            sSwipeDirection = d;
            iTouchStateFlag = 2;
        } else if (Input::pointerUp()) {
            iTouchStateFlag = 0;
        }
    }
    // Going idle at once is enough to ignore the rest of the press, since following starts again
    // only on a new pointerDown.
    if (iTouchStateFlag == 2) iTouchStateFlag = 0;
}

TouchController::SwipeDirection TouchController::getSwipeDirection() {
    const SwipeDirection d = sSwipeDirection;
    sSwipeDirection = SD::Null;
    return d;
}

// The tests run in a fixed order and the first that holds wins. Exactly 45 degrees passes none of
// them (every slope test is strict at +-1), so a diagonal swipe does nothing rather than guessing.
TouchController::SwipeDirection TouchController::swipeDirection() {
    inputX = fFinalX - fInitialX;
    inputY = fFinalY - fInitialY;
    slope = inputY / inputX; // +-infinity for a purely vertical move; the distance test rules out 0/0
    fDistance = std::sqrt(inputX * inputX + inputY * inputY);

    // With a 1000 pixel wide screen and fSensitivity 25 the move must exceed 40 pixels.
    if (!(fDistance > float(Input::screenWidth()) / fSensitivity)) return SD::Null;
    // A move of (-30, 60) has slope -2 and is Up; (60, -30) has slope -0.5, fails here and is
    // Right below.
    if (inputY > 0.f && ((inputX >= 0.f && slope > 1.f) || (inputX <= 0.f && slope < -1.f))) return SD::Up;
    if (inputX > 0.f && ((inputY >= 0.f && slope >= 0.f && slope < 1.f) || (inputY <= 0.f && slope > -1.f && slope <= 0.f)))
        return SD::Right;
    if (inputX < 0.f && ((inputY >= 0.f && slope > -1.f && slope <= 0.f) || (inputY <= 0.f && slope >= 0.f && slope < 1.f)))
        return SD::Left;
    if (inputY < 0.f && ((inputX >= 0.f && slope < -1.f) || (inputX <= 0.f && slope > 1.f))) return SD::Down;
    // A Null leaves the press being followed, so a diagonal move can still become a swipe once it
    // bends to one side.
    return SD::Null;
}

} // namespace canopy
