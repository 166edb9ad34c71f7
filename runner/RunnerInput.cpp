#include "runner/RunnerInput.h"

#include "platform/input/Input.h"
#include "platform/tween/Tweener.h"
#include "runner/RunnerLanes.h"
#include "runner/RunnerMotion.h"
#include "world/CharacterObstacle.h"

namespace canopy {

using SD = TouchController::SwipeDirection;

RunnerInput::RunnerInput(RunnerMotion& motion, RunnerLanes& lanes) : motion_(motion), lanes_(lanes) {}

void RunnerInput::UpdateControls() {
    if (touchController_) {
        if (touchController_->isActiveAndEnabled()) touchController_->followPointer();
        const SD swipe = touchController_->getSwipeDirection();
        if (swipe == SD::Down || swipe == SD::Up || swipe == SD::Right || swipe == SD::Left) HandleSwipe(swipe);
    }

    SD key = SD::Null;
    if (Input::keyDown(Key::W) || Input::keyDown(Key::Up) || Input::keyDown(Key::Space)) key = SD::Up;
    else if (Input::keyDown(Key::S) || Input::keyDown(Key::Down)) key = SD::Down;
    else if (Input::keyDown(Key::D) || Input::keyDown(Key::Right)) key = SD::Right;
    else if (Input::keyDown(Key::A) || Input::keyDown(Key::Left)) key = SD::Left;
    if (key != SD::Null) HandleSwipe(key);

    if (Input::buttonDown("Fire1") && motion_.player) CharacterObstacle::onClick(motion_.player->transform().position());
}

void RunnerInput::HandleSwipe(TouchController::SwipeDirection swipeDir) {
    // Any swipe stands a rolling runner up first.
    if (motion_.isRolling) motion_.EndRoll();
    switch (swipeDir) {
    case SD::Down:
        motion_.doRoll();
        motion_.playSound("PlayerDuck");
        break;
    case SD::Up:
        motion_.stopSound("PlayerDuck");
        if (motion_.player) Tweener::get().scaleTo(motion_.player, glm::vec3(1.f), 0.001f, Ease::Linear);
        motion_.isRolling = false;
        motion_.doJump();
        break;
    case SD::Right:
        motion_.stopSound("PlayerDuck");
        lanes_.doChangeLane(1, lanes_.laneChangeTime);
        break;
    case SD::Left:
        motion_.stopSound("PlayerDuck");
        lanes_.doChangeLane(-1, lanes_.laneChangeTime);
        break;
    default:
        break;
    }
}

} // namespace canopy
