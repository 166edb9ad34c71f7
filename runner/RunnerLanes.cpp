/*
 * Turns lane requests into eased values that others read. `ChangeLane` fixes the target lane at
 * once, and a tween then writes `motion_.playerX`, which RunnerMotion turns into sideways movement
 * at its physics steps; the yaw is set on the player directly.
 */
#include "runner/RunnerLanes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/MathUtil.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/time/Scheduler.h"
#include "platform/tween/ShortTween.h"
#include "runner/RunnerMotion.h"

namespace canopy {

RunnerLanes::RunnerLanes(Component& host, RunnerMotion& motion) : host_(host), motion_(motion) {}

void RunnerLanes::resetLanes() {
    trackSpacing = laneWidth;
    trackIndex = 0;
    trackIndexTarget = 0;
    trackIndexPosition = 0.f;
}

float RunnerLanes::placeInLane(float x) {
    // Every slot is stopped, not just the latest: a forced change may have left an older tween
    // running, which would overwrite the values set below.
    for (auto& lt : laneTweens_) host_.stopTask(lt.handle);
    host_.stopTask(laneTween_);
    // Rounds to the nearest lane and clamps: 1.7 spacings rounds to 2 and becomes lane 1.
    const int lane = std::clamp(int(std::lround(x / trackSpacing)), -1, 1);
    trackIndex = trackIndexTarget = lane;
    trackIndexPosition = float(lane);
    characterRotation = 0.f;
    motion_.playerX = GetTrackX(lane);
    if (GameObject* player = motion_.player) player->transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    return motion_.playerX;
}

float RunnerLanes::GetTrackX(int i) const {
    if (i == 1) return trackSpacing;
    if (i == -1) return -trackSpacing;
    return 0.f;
}

void RunnerLanes::doChangeLane(int movement, float duration) {
    host_.stopTask(laneTween_);
    if (movement != 0) ChangeLane(movement, duration);
}

void RunnerLanes::ForceChangeTrack(int movement, float duration) { ChangeLane(movement, duration); }

void RunnerLanes::ChangeLane(int move, float duration) {
    trackMovementLast = move;

    // Counted from the target, not the present position, so two quick moves right from lane -1 end
    // in lane 1.
    const int newLane = std::clamp(trackIndexTarget + move, -1, 1);

    LaneTween& lt = freeLaneTween();
    lt.owner = this;
    lt.fromPosition = trackIndexPosition;
    lt.toLane = float(newLane);
    lt.fromX = motion_.playerX;
    lt.toX = GetTrackX(newLane);
    lt.fromRotation = characterRotation;
    lt.dir = newLane - trackIndexTarget < 0 ? -1.f : 1.f;

    if (move == 1) motion_.playSound("PlayerRight");
    else if (move == -1) motion_.playSound("PlayerLeft");

    trackIndexTarget = newLane;

    // The time follows the distance left: from -0.75 to lane 1 takes 1.75 times `duration`.
    const float length = std::fabs(float(newLane) - lt.fromPosition) * duration;
    lt.serial = ++laneTweenSerial_;
    // The callback points into the slot, so a slot must not be refilled while its task runs.
    lt.handle = host_.startTask(ShortTween::Play(length, [tween = &lt](float t) { tween->step(t); }));
    laneTween_ = lt.handle;

    trackIndex = newLane; // the runner belongs to the new lane from the start of the move
}

// A slot whose tween has ended; with every slot busy (only forced changes overlap) the oldest tween
// gives way.
RunnerLanes::LaneTween& RunnerLanes::freeLaneTween() {
    LaneTween* oldest = &laneTweens_[0];
    for (auto& lt : laneTweens_) {
        if (!host_.services().tasks.running(lt.handle)) return lt;
        if (lt.serial < oldest->serial) oldest = &lt;
    }
    // Stopped before reuse, or the old task would go on stepping with the new values.
    host_.stopTask(oldest->handle);
    return *oldest;
}

void RunnerLanes::LaneTween::step(float t) {
    RunnerLanes& l = *owner;
    l.trackIndexPosition = lerp(fromPosition, toLane, t);
    l.motion_.playerX = lerp(fromX, toX, t);
    // Starting from yaw 0 with a 45 degree peak, the turn is 22.5 at t = 0.25, 45 at 0.5 and 0
    // again at 1.
    l.characterRotation = lerp(fromRotation, 0.f, t) + Bell(t) * dir * l.characterAngle;
    if (GameObject* player = l.motion_.player)
        player->transform().localRotation = glm::angleAxis(glm::radians(l.characterRotation), glm::vec3(0.f, 1.f, 0.f));
}

float RunnerLanes::Bell(float x) { return smoothstep01(1.f - std::fabs(x - 0.5f) * 2.f); }

} // namespace canopy
