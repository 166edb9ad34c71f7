#include "runner/RunnerMotion.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/time/Time.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"

namespace canopy {

bool RunnerServices::inGamePlay() const { return run && run->isInGamePlay(); }

RunnerMotion::RunnerMotion(Component& host, RunnerEvents& events, const RunnerServices& services)
    : host_(host), events_(events), services_(services) {}

void RunnerMotion::findRunner() {
    Scene& scene = *host_.gameObject()->scene();
    player = scene.find("Player");
    if (player) {
        characterController = player->getComponent<CharacterMover>();
        if (!characterController)
            logLine("Controller: \"", objectPath(player), "\" has no CharacterMover; the runner will not move");
    } else {
        logLine("Controller: no active scene object \"Player\"; the runner will not move");
    }

    if (GameObject* model = scene.find("playerController")) {
        characterCollider = model->getComponent<CapsuleCollider>();
        playerAnimator = model->getComponent<Animator>();
        if (!characterCollider)
            logLine("Controller: \"", objectPath(model), "\" has no CapsuleCollider; the runner will not sense contacts");
    } else {
        logLine("Controller: no active scene object \"playerController\"; the runner has no model");
    }
}

// Vertical speed, the falling flag and the lane-change state carry over on purpose: a reset only
// puts the runner back at the start of the course. It does stand the runner up: a run that ended
// in a roll (whose end never came, outside play) would otherwise run the whole next run rolled.
void RunnerMotion::resetMotion() {
    playerX = 0.f;
    playerZ = 0.f;
    WorldOrigin::recentre(); // the course starts again at z = 0
    if (player) player->transform().setPosition(glm::vec3(0.f));
    settleOnGround();
    startTime = Time::time();
    offSince_ = host_.isActiveAndEnabled() ? -1.f : Time::time(); // a run reset while off starts when it is back
    timeEplased = 0.f;
    undecidedTime_ = 0.f;
    blockedSteps_ = 0;
    currentLevelSpeed = Accelerate(0.f);
    if (isRolling) {
        host_.stopTask(rollEnd_);
        setCapsule(standingCapsule);
    }
    isRolling = false;
    isJumping = false;
    isGameOver = false;
}

// Without this, a runner placed on the ground took its first step as ungrounded: it "fell" at launch
// and "landed" a step later. The runner stays exactly where it was put.
void RunnerMotion::settleOnGround() {
    if (!characterController || !player) return;
    const glm::vec3 at = player->transform().position();
    (void)characterController->move(glm::vec3(0.f));
    player->transform().setPosition(at);
}

void RunnerMotion::readyVillains() {
    for (Animator* a : {villain1Animator, villain2Animator}) {
        GameObject* v = a ? a->gameObject() : nullptr;
        if (!v || v->activeSelf()) continue;
        v->setActive(true);
        v->setActive(false);
    }
}

void RunnerMotion::pauseClock() { offSince_ = Time::time(); }

void RunnerMotion::resumeClock() {
    if (offSince_ >= 0.f) startTime += Time::time() - offSince_;
    offSince_ = -1.f;
}

// A frame in which the runner did not advance counts as stall time; the first frame it advances
// again shifts the start of the curve by the whole stall, so standing still never earns speed.
// A frame without any physics step (one in six at 60 frames a second with 0.02 s steps) gave the
// runner no chance to move: its time goes to whichever the next frame with a step turns out to be,
// running or stall, so the curve keeps its pace in both.
// Advancing means moving forward by more than a millimetre: the mover's collide-and-slide shifts a
// runner that stands (a lane change during the countdown, pressing onto the ground) by less than
// that along z, and a runner that does not move does not run.
void RunnerMotion::UpdateAcceleration() {
    const bool stepped = stepsSinceFrame_ > 0;
    stepsSinceFrame_ = 0;
    if (!stepped) {
        undecidedTime_ += Time::deltaTime();
        return;
    }
    constexpr float kStandingDrift = 1e-3f;
    if (playerZ > playerZCheck + kStandingDrift) {
        if (timeEplased > 0.f) {
            startTime += timeEplased;
            timeEplased = 0.f;
        }
        currentLevelSpeed = Accelerate(Time::time() - startTime);
        playerIsRunning = true;
    } else {
        timeEplased += Time::deltaTime() + undecidedTime_;
        playerIsRunning = false;
    }
    undecidedTime_ = 0.f;
    playerZCheck = playerZ;
}

float RunnerMotion::Accelerate(float t) const {
    if (t >= speed.accelerationTime) return speed.end;
    return speed.start + (speed.end - speed.start) * t / speed.accelerationTime;
}

float RunnerMotion::NormalizedGameSpeed() const { return currentLevelSpeed / speed.start * 0.5f; }

float RunnerMotion::JumpLength() const { return RunnerTuning::jumpLength(currentLevelSpeed, jumpHeight, gravity); }

float RunnerMotion::CalculateJumpVerticalSpeed(float h) const { return RunnerTuning::jumpVerticalSpeed(h, gravity); }

bool RunnerMotion::getTransitionFromHeight() const { return player && player->transform().position().y > 5.f; }

// The order is fixed: forward, lateral, vertical, one move, then read the forward position back.
void RunnerMotion::UpdateFunction() {
    if (!player) return;
    const float dt = Time::fixedDeltaTime();
    const float dz = ApplyZMovement(dt);
    const float dx = ApplyXMovement();
    const float dy = ApplyYMovement(dt);
    const float zBefore = player->transform().position().z;
    if (characterController) (void)characterController->move(glm::vec3(dx, dy, dz));
    playerZ = player->transform().position().z;
    blockedSteps_ = dz > 0.f && playerZ - zBefore < 0.1f * dz ? blockedSteps_ + 1 : 0;
    villainFollow(dt);
}

float RunnerMotion::ApplyZMovement(float dt) {
    if (!arxise) return 0.f;
    playerZ += currentLevelSpeed * dt;
    if (playerAnimator) playerAnimator->setSpeed(currentLevelSpeed / speed.start);
    return playerZ - player->transform().position().z;
}

float RunnerMotion::ApplyXMovement() const { return playerX - player->transform().position().x; }

// Zeroing on the ground and then applying gravity in the same step leaves a standing runner with a
// small downward speed, which keeps the mover pressed onto the ground and its grounded flag steady.
float RunnerMotion::ApplyYMovement(float dt) {
    const bool grounded = characterController && characterController->isGrounded();
    if (verticalSpeed < 0.f && grounded) {
        verticalSpeed = 0.f;
        if (isJumping || isFalling) {
            isJumping = false;
            isFalling = false;
            if (!isRolling) {
                playRunner("run");
                playVillainAnimation("run");
            }
            events_.landed();
            playSound("PlayerLand");
        }
    }
    verticalSpeed -= gravity * dt;
    if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !isRolling) isFalling = true;
    return verticalSpeed * dt;
}

void RunnerMotion::villainFollow(float dt) {
    if (!villainGorup) return;
    const glm::vec3 runner = player->transform().position();
    const glm::vec3 p = lerp(villainGorup->transform().position(), runner, 5.f * dt);
    villainGorup->transform().setPosition(glm::vec3(p.x, p.y, runner.z - 4.f));
}

void RunnerMotion::doJump() {
    // Late jump: just after running off an edge the runner may still take off.
    const bool lateJumpWindow = !isJumping && verticalSpeed > verticalSpeed_jumpTolerance && verticalSpeed <= 0.f;
    const bool grounded = characterController && characterController->isGrounded();
    if (!grounded && !(lateJumpWindow && !getTransitionFromHeight())) return;
    isJumping = true;
    isFalling = false;
    verticalSpeed = CalculateJumpVerticalSpeed(jumpHeight);
    playSound("PlayerJump");
    playRunner("jump");
    playVillainAnimation("jump");
}

void RunnerMotion::doRoll() {
    if (isRolling) return;
    isRolling = true;
    setCapsule(rolledCapsule);
    // In the air a roll drives the runner down at once; from high up, very hard.
    verticalSpeed = getTransitionFromHeight() ? -250.f : -CalculateJumpVerticalSpeed(jumpHeight);
    playRunner("roll");
    playVillainAnimation("roll");
    playSound("PlayerDuck");
    host_.stopTask(rollEnd_);
    rollEnd_ = host_.startTask(rollDisabler());
}

// Outside play the roll stays in effect until the next swipe ends it.
Task RunnerMotion::rollDisabler() {
    co_await waitSeconds(RunnerTuning::rollTime);
    if (services_.inGamePlay()) EndRoll();
}

void RunnerMotion::EndRoll() {
    // Rise first so that growing back to full height does not sink the capsule into the ground.
    const bool moverOn = characterController && characterController->enabled();
    if (moverOn) (void)characterController->move(glm::vec3(0.f, 2.f, 0.f));
    setCapsule(standingCapsule);
    if (moverOn) (void)characterController->move(glm::vec3(0.f, -2.f, 0.f));
    isRolling = false;
    if (!isJumping) {
        playRunner("run");
        playVillainAnimation("run");
    }
}

void RunnerMotion::playVillainAnimation(std::string animName) {
    if (!events_.chased()) return;
    if (villain1Animator) villain1Animator->play(animName);
    if (villain2Animator) villain2Animator->play(animName);
}

void RunnerMotion::setCapsule(const CapsuleShape& shape) {
    if (characterController) {
        characterController->height = shape.height;
        characterController->center = shape.center;
    }
    if (characterCollider) {
        characterCollider->height = shape.height;
        characterCollider->center = shape.center;
    }
}

void RunnerMotion::playRunner(const char* state) {
    if (playerAnimator) playerAnimator->play(state);
}

void RunnerMotion::playSound(const char* id) const {
    if (AudioController* audio = services_.run ? services_.run->soundPlayer() : nullptr)
        audio->playSound(id, false);
}

void RunnerMotion::stopSound(const char* id) const {
    if (AudioController* audio = services_.run ? services_.run->soundPlayer() : nullptr)
        audio->stopSound(id, false);
}

} // namespace canopy
