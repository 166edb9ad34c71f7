// The per-frame input step and the lane change.
//
// A lane request is set up completely inside the call that makes it: the target lane is clamped to
// the three lanes, the side sound plays (also when the runner cannot go further), and a short tween
// eases the lane position, the target x and the yaw of "Player" from wherever they stand now. A new
// request stops the running tween where it is, so a reversal half-way takes half a lane's time.
// The yaw is the leftover turn blended back to 0 plus a bell-shaped turn towards the side moved to.
//
// Forced lane changes do not stop the running tween, so two tweens may overlap for a moment; each
// keeps its own start and end values in a small pool made with the component, which keeps the
// request path free of allocation (the tween's callback captures one pointer).
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/time/Scheduler.h"
#include "platform/tween/ShortTween.h"
#include "platform/tween/Tweener.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "world/CharacterObstacle.h"

#include <initializer_list>

namespace canopy {

using SD = TouchController::SwipeDirection;

void Controller::UpdateControls() {
    // A swipe and a key in the same frame both act, the swipe first.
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
    if (any({Key::W, Key::Up, Key::Space, Key::PadUp, Key::StickUp, Key::PadA})) key = SD::Up;
    else if (any({Key::S, Key::Down, Key::PadDown, Key::StickDown, Key::PadB})) key = SD::Down;
    else if (any({Key::D, Key::Right, Key::PadRight, Key::StickRight})) key = SD::Right;
    else if (any({Key::A, Key::Left, Key::PadLeft, Key::StickLeft})) key = SD::Left;
    if (key != SD::Null) HandleSwipe(key);

    // The pad's X or Y kicks as a tap does.
    if ((Input::buttonDown("Fire1") || Input::keyDown(Key::PadX) || Input::keyDown(Key::PadY)) && player)
        CharacterObstacle::onClick(player->transform().position());
}

void Controller::HandleSwipe(TouchController::SwipeDirection swipeDir) {
    // Any swipe stands a rolling runner up first.
    if (isRolling) EndRoll();
    switch (swipeDir) {
    case SD::Down:
        doRoll();
        playSound("PlayerDuck");
        break;
    case SD::Up:
        stopSound("PlayerDuck");
        if (player) Tweener::get().scaleTo(player, glm::vec3(1.f), 0.001f, Ease::Linear);
        isRolling = false;
        doJump();
        break;
    case SD::Right:
        stopSound("PlayerDuck");
        doChangeLane(1, laneChangeTime);
        break;
    case SD::Left:
        stopSound("PlayerDuck");
        doChangeLane(-1, laneChangeTime);
        break;
    default:
        break;
    }
}

void Controller::doChangeLane(int movement, float duration) {
    stopTask(laneTween_);
    if (movement != trackMovement) ChangeLane(movement, duration);
    else trackMovementNext = movement;
}

void Controller::ForceChangeTrack(int movement, float duration) { ChangeLane(movement, duration); }

void Controller::ChangeLane(int move, float duration) {
    trackMovement = move;
    trackMovementNext = 0;
    trackMovementLast = move;

    const int newLane = std::clamp(trackIndexTarget + move, -1, 1);

    LaneTween& lt = freeLaneTween();
    lt.owner = this;
    lt.fromPosition = trackIndexPosition;
    lt.toLane = float(newLane);
    lt.fromX = playerX;
    lt.toX = GetTrackX(newLane);
    lt.fromRotation = characterRotation;
    lt.dir = newLane - trackIndexTarget < 0 ? -1.f : 1.f;

    if (move == 1) playSound("PlayerRight");
    else if (move == -1) playSound("PlayerLeft");

    trackIndexTarget = newLane;

    const float length = std::fabs(float(newLane) - lt.fromPosition) * duration;
    lt.serial = ++laneTweenSerial_;
    lt.handle = startTask(ShortTween::Play(length, [tween = &lt](float t) { tween->step(t); }));
    laneTween_ = lt.handle;

    trackMovement = 0;
    trackIndex = newLane; // the runner belongs to the new lane from the start of the move

    if (trackMovementNext != 0) ChangeLane(trackMovementNext, duration);
}

// A slot whose tween has ended; with every slot busy (only forced changes overlap) the oldest tween
// gives way.
Controller::LaneTween& Controller::freeLaneTween() {
    LaneTween* oldest = &laneTweens_[0];
    for (auto& lt : laneTweens_) {
        if (!Scheduler::get().running(lt.handle)) return lt;
        if (lt.serial < oldest->serial) oldest = &lt;
    }
    stopTask(oldest->handle);
    return *oldest;
}

void Controller::LaneTween::step(float t) {
    Controller& c = *owner;
    c.trackIndexPosition = lerp(fromPosition, toLane, t);
    c.playerX = lerp(fromX, toX, t);
    c.characterRotation = lerp(fromRotation, 0.f, t) + Bell(t) * dir * c.characterAngle;
    if (c.player)
        c.player->transform().localRotation = glm::angleAxis(glm::radians(c.characterRotation), glm::vec3(0.f, 1.f, 0.f));
}

float Controller::Bell(float x) { return smoothstep01(1.f - std::fabs(x - 0.5f) * 2.f); }

} // namespace canopy
