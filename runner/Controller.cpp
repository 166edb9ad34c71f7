// Creation, reset, the speed curve and the physics step of the runner. Lanes and input are in
// Controller_lanes.cpp, contacts, effects and the character set-up in Controller_contacts.cpp.
#include "runner/Controller.h"

#include <cmath>

#include <glm/vec3.hpp>

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "presentation/AudioController.h"
#include "presentation/RunControl.h"
#include "runner/ColliderTrigger.h"
#include "runner/CriticalModeController.h"

namespace canopy {

CANOPY_REGISTER(Controller, Component) {
    Trace::addFrameFields(&Controller::traceFields);
    t.field("player", &Controller::player);
    t.field("characterController", &Controller::characterController);
    t.field("characterCollider", &Controller::characterCollider);
    t.field("characterColliderTrigger", &Controller::characterColliderTrigger);
    t.field("playerAnimator", &Controller::playerAnimator);
    t.field("villainGorup", &Controller::villainGorup);
    t.field("villain1Animator", &Controller::villain1Animator);
    t.field("villain2Animator", &Controller::villain2Animator);
    t.field("effetcsRoot", &Controller::effetcsRoot);
    t.field("arxise", &Controller::arxise);
    t.field("isGameOver", &Controller::isGameOver);
    t.field("isJumping", &Controller::isJumping);
    t.field("isFalling", &Controller::isFalling);
    t.field("isRolling", &Controller::isRolling);
    t.field("verticalSpeed", &Controller::verticalSpeed);
    t.field("verticalSpeed_jumpTolerance", &Controller::verticalSpeed_jumpTolerance);
    t.field("verticalFallSpeedLimit", &Controller::verticalFallSpeedLimit);
    t.field("gravity", &Controller::gravity);
    t.field("jumpHeight", &Controller::jumpHeight);
    t.field("trackSpacing", &Controller::trackSpacing);
    t.field("currentLevelSpeed", &Controller::currentLevelSpeed);
    t.field("playerX", &Controller::playerX);
    t.field("playerZ", &Controller::playerZ);
    t.field("startTime", &Controller::startTime);
    t.field("timeEplased", &Controller::timeEplased);
    t.field("playerZCheck", &Controller::playerZCheck);
    t.field("playerIsRunning", &Controller::playerIsRunning);

    t.field("trackIndex", &Controller::trackIndex);
    t.field("trackIndexTarget", &Controller::trackIndexTarget);
    t.field("trackIndexPosition", &Controller::trackIndexPosition);
    t.field("trackMovement", &Controller::trackMovement);
    t.field("trackMovementNext", &Controller::trackMovementNext);
    t.field("trackMovementLast", &Controller::trackMovementLast);
    t.field("characterRotation", &Controller::characterRotation);
    t.field("characterAngle", &Controller::characterAngle);
    t.field("laneChangeTime", &Controller::laneChangeTime);
    t.field("changeLaneTrig", &Controller::changeLaneTrig);

    t.op("Reset", &Controller::Reset);
    t.op("UpdateAcceleration", &Controller::UpdateAcceleration);
    t.op("Accelerate", &Controller::Accelerate);
    t.op("NormalizedGameSpeed", &Controller::NormalizedGameSpeed);
    t.op("JumpLength", &Controller::JumpLength);
    t.op("CalculateJumpVerticalSpeed", &Controller::CalculateJumpVerticalSpeed);
    t.op("getTransitionFromHeight", &Controller::getTransitionFromHeight);
    t.op("UpdateFunction", &Controller::UpdateFunction);
    t.op("doJump", &Controller::doJump);
    t.op("doRoll", &Controller::doRoll);
    t.op("EndRoll", &Controller::EndRoll);
    t.op("GetTrackX", &Controller::GetTrackX);
    t.op("playVillainAnimation", &Controller::playVillainAnimation);
    t.op("UpdateControls", &Controller::UpdateControls);
    t.op("HandleSwipe", &Controller::HandleSwipe);
    t.op("doChangeLane", &Controller::doChangeLane);
    t.op("ForceChangeTrack", &Controller::ForceChangeTrack);
    t.op("OnCharacterColliderEnterTrigger", &Controller::OnCharacterColliderEnterTrigger);
    t.op("OnCharacterColliderExit", &Controller::OnCharacterColliderExit);
    t.op("checkoff", &Controller::checkoff);
    t.op("doAnEffect", &Controller::doAnEffect);
    t.op("setCharacter", &Controller::setCharacter);
    t.field("tex", &Controller::tex);
    t.field("timee", &Controller::timee);
    t.field("cageopener", &Controller::cageopener);
    t.op("cageopen", &Controller::cageopen);
    t.op("xronome", &Controller::xronome);
    t.op("scaleup1", &Controller::scaleup1);
    t.op("scaledown1", &Controller::scaledown1);
    t.op("doPlayerRun", &Controller::doPlayerRun);
    registerContacts(t);
}

void Controller::awake() {
    instance = this;

    Scene& scene = *gameObject()->scene();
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

    effetcsRoot = scene.find("EffetcsRoot");

    if (characterCollider) subscribeTrigger(characterCollider->gameObject()->getComponent<ColliderTrigger>());

    Reset();
    setUpEffects();
    invokeRepeating("checkoff", 1.f, 1.f);
}

void Controller::onDestroy() {
    // The relay may already be gone (scene teardown frees objects one root at a time); its handlers
    // check `instance` before they reach this component, so nothing dangling is ever called.
    if (instance == this) instance = nullptr;
}

void Controller::subscribeTrigger(ColliderTrigger* trigger) {
    characterColliderTrigger = trigger;
    if (!trigger) return;
    trigger->OnEnter.remove(this);
    trigger->OnExit.remove(this);
    trigger->OnEnter.add(this, [self = this](Collider* c) {
        if (instance == self) self->OnCharacterColliderEnterTrigger(c);
    });
    trigger->OnExit.add(this, [self = this](Collider* c) {
        if (instance == self) self->OnCharacterColliderExit(c);
    });
}

// Vertical speed, the falling flag and the lane-change state carry over on purpose: a reset only
// puts the runner back at the start of the course. It does stand the runner up: a run that ended
// in a roll (whose end never came, outside play) would otherwise run the whole next run rolled.
void Controller::Reset() {
    applySelectedCharacter();
    playerX = 0.f;
    playerZ = 0.f;
    WorldOrigin::recentre(); // the course starts again at z = 0
    if (player) player->transform().setPosition(glm::vec3(0.f));
    settleOnGround();
    startTime = Time::time();
    offSince_ = isActiveAndEnabled() ? -1.f : Time::time(); // a run reset while off starts when it is back
    countdownHeld_ = nullptr;
    timeEplased = 0.f;
    undecidedTime_ = 0.f;
    currentLevelSpeed = Accelerate(0.f);
    trackSpacing = laneWidth;
    trackIndex = 0;
    trackIndexTarget = 0;
    trackIndexPosition = 0.f;
    if (isRolling) {
        stopTask(rollEnd_);
        setCapsule(standingCapsule);
    }
    isRolling = false;
    isJumping = false;
    isGameOver = false;
}

void Controller::update() {
    UpdateAcceleration();
    UpdateControls();
}

// Every collider of the scene is in the world now: the runner finds the ground it starts on.
void Controller::start() { settleOnGround(); }

// The mover learns whether it stands only from a move. Without this, a runner placed on the ground
// took its first step as ungrounded: it "fell" at launch and "landed" a step later. The still move
// only asks; the runner stays exactly where it was put.
void Controller::settleOnGround() {
    if (!characterController || !player) return;
    const glm::vec3 at = player->transform().position();
    (void)characterController->move(glm::vec3(0.f));
    player->transform().setPosition(at);
}

void Controller::onDisable() { offSince_ = Time::time(); }

void Controller::onEnable() {
    if (offSince_ >= 0.f) startTime += Time::time() - offSince_;
    offSince_ = -1.f;
    if (auto held = countdownHeld_) {
        countdownHeld_ = nullptr;
        (this->*held)();
    }
}

void Controller::fixedUpdate() {
    ++stepsSinceFrame_;
    UpdateFunction();
}

// A frame in which the runner did not advance counts as stall time; the first frame it advances
// again shifts the start of the curve by the whole stall, so standing still never earns speed.
// A frame without any physics step (one in six at 60 frames a second with 0.02 s steps) gave the
// runner no chance to move: its time goes to whichever the next frame with a step turns out to be,
// running or stall, so the curve keeps its pace in both.
// Advancing means moving forward by more than a millimetre: the mover's collide-and-slide shifts a
// runner that stands (a lane change during the countdown, pressing onto the ground) by less than
// that along z, and a runner that does not move does not run.
void Controller::UpdateAcceleration() {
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

float Controller::Accelerate(float t) const {
    if (t >= speed.accelerationTime) return speed.end;
    return speed.start + (speed.end - speed.start) * t / speed.accelerationTime;
}

float Controller::NormalizedGameSpeed() const { return currentLevelSpeed / speed.start * 0.5f; }

float Controller::JumpLength() const { return currentLevelSpeed * 2.f * CalculateJumpVerticalSpeed(jumpHeight) / gravity; }

float Controller::CalculateJumpVerticalSpeed(float h) const { return std::sqrt(2.f * h * gravity); }

bool Controller::getTransitionFromHeight() const { return player && player->transform().position().y > 5.f; }

float Controller::GetTrackX(int i) const {
    if (i == 1) return trackSpacing;
    if (i == -1) return -trackSpacing;
    return 0.f;
}

// The order is fixed: forward, lateral, vertical, one move, then read the forward position back.
void Controller::UpdateFunction() {
    if (!player) return;
    const float dt = Time::fixedDeltaTime();
    const float dz = ApplyZMovement(dt);
    const float dx = ApplyXMovement();
    const float dy = ApplyYMovement(dt);
    if (characterController) (void)characterController->move(glm::vec3(dx, dy, dz));
    playerZ = player->transform().position().z;
    villainFollow(dt);
}

float Controller::ApplyZMovement(float dt) {
    if (!arxise) return 0.f;
    playerZ += currentLevelSpeed * dt;
    if (playerAnimator) playerAnimator->setSpeed(currentLevelSpeed / speed.start);
    return playerZ - player->transform().position().z;
}

float Controller::ApplyXMovement() const { return playerX - player->transform().position().x; }

// Zeroing on the ground and then applying gravity in the same step leaves a standing runner with a
// small downward speed, which keeps the mover pressed onto the ground and its grounded flag steady.
float Controller::ApplyYMovement(float dt) {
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
            doAnEffect(EffetcType::LandingPuff);
            playSound("PlayerLand");
        }
    }
    verticalSpeed -= gravity * dt;
    if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !isRolling) isFalling = true;
    return verticalSpeed * dt;
}

void Controller::villainFollow(float dt) {
    if (!villainGorup) return;
    const glm::vec3 runner = player->transform().position();
    const glm::vec3 p = lerp(villainGorup->transform().position(), runner, 5.f * dt);
    villainGorup->transform().setPosition(glm::vec3(p.x, p.y, runner.z - 4.f));
}

void Controller::doJump() {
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

void Controller::doRoll() {
    if (isRolling) return;
    isRolling = true;
    setCapsule(rolledCapsule);
    // In the air a roll drives the runner down at once; from high up, very hard.
    verticalSpeed = getTransitionFromHeight() ? -250.f : -CalculateJumpVerticalSpeed(jumpHeight);
    playRunner("roll");
    playVillainAnimation("roll");
    playSound("PlayerDuck");
    stopTask(rollEnd_);
    rollEnd_ = startTask(rollDisabler());
}

// Outside play the roll stays in effect until the next swipe ends it.
Task Controller::rollDisabler() {
    co_await waitSeconds(0.8f);
    if (RunControl::current() && RunControl::current()->isInGamePlay()) EndRoll();
}

void Controller::EndRoll() {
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

void Controller::playVillainAnimation(std::string animName) {
    const CriticalModeController* cm = CriticalModeController::instance;
    if (!cm || cm->currentState != CriticalModeState::onEnter) return;
    if (villain1Animator) villain1Animator->play(animName);
    if (villain2Animator) villain2Animator->play(animName);
}

void Controller::setCapsule(const CapsuleShape& shape) {
    if (characterController) {
        characterController->height = shape.height;
        characterController->center = shape.center;
    }
    if (characterCollider) {
        characterCollider->height = shape.height;
        characterCollider->center = shape.center;
    }
}

void Controller::playRunner(const char* state) {
    if (playerAnimator) playerAnimator->play(state);
}

void Controller::playSound(const char* id) {
    if (AudioController* audio = RunControl::current() ? RunControl::current()->soundPlayer() : nullptr)
        audio->playSound(id, false);
}

void Controller::stopSound(const char* id) {
    if (AudioController* audio = RunControl::current() ? RunControl::current()->soundPlayer() : nullptr)
        audio->stopSound(id, false);
}

} // namespace canopy
