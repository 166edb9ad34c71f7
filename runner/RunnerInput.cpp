/*
 * Reduces swipes and keys to one of four directions and sends both through `HandleSwipe`, so a
 * roll is ended and sounds are cut the same way for either. From there RunnerMotion takes rolls
 * and jumps, and RunnerLanes the sideways moves. The kick is polled last and goes straight to the
 * obstacles with the player's position.
 */
#include "runner/RunnerInput.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweener.h"
#include "runner/RunnerLanes.h"
#include "runner/RunnerMotion.h"
#include "world/CharacterObstacle.h"

#include <initializer_list>

namespace canopy {

using SD = TouchController::SwipeDirection;

RunnerInput::RunnerInput(RunnerMotion& motion, RunnerLanes& lanes) : motion_(motion), lanes_(lanes) {}

void RunnerInput::UpdateControls() {
    // The detector is optional; without one the keys still work.
    if (touchController_) {
        if (touchController_->isActiveAndEnabled()) touchController_->followPointer();
        const SD swipe = touchController_->getSwipeDirection();
        if (swipe == SD::Down || swipe == SD::Up || swipe == SD::Right || swipe == SD::Left) HandleSwipe(swipe);
    }

    // The keys, and a game controller's d-pad, stick flicks, A (jump) and B (roll).
    auto any = [](std::initializer_list<Key> keys) {
        for (Key k : keys)
            if (Input::keyDown(k)) return true;
        return false;
    };
    SD key = SD::Null;
    // One direction at most comes out of a frame, with up tested first: up and left together give
    // only a jump.
    if (any({Key::W, Key::Up, Key::Space, Key::PadUp, Key::StickUp, Key::PadA})) key = SD::Up;
    else if (any({Key::S, Key::Down, Key::PadDown, Key::StickDown, Key::PadB})) key = SD::Down;
    else if (any({Key::D, Key::Right, Key::PadRight, Key::StickRight})) key = SD::Right;
    else if (any({Key::A, Key::Left, Key::PadLeft, Key::StickLeft})) key = SD::Left;
    if (key != SD::Null) HandleSwipe(key);

    // The pad's X or Y kicks as a tap does.
    if ((Input::buttonDown("Fire1") || Input::keyDown(Key::PadX) || Input::keyDown(Key::PadY)) && motion_.player)
        CharacterObstacle::onClick(motion_.player->transform().position());
}

void RunnerInput::HandleSwipe(TouchController::SwipeDirection swipeDir) {
    // Any swipe stands a rolling runner up first.
    if (motion_.isRolling) motion_.EndRoll();
    switch (swipeDir) {
    case SD::Down:
        // doRoll ignores a runner who is already rolling; since the roll was ended above, a second
        // swipe down starts a full new one.
        motion_.doRoll();
        motion_.playSound("PlayerDuck");
        break;
    case SD::Up:
        // Cuts the sound of a roll that this move interrupts.
        motion_.stopSound("PlayerDuck");
        if (motion_.player) motion_.player->scene()->services().tweens.scaleTo(motion_.player, glm::vec3(1.f), 0.001f, Ease::Linear);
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
