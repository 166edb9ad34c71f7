// The runner component: registration, creation, the frame and physics steps, and the trace fields.
#include "runner/Controller.h"

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Light.h"
#include "runner/ColliderTrigger.h"
#include "runner/CriticalModeController.h"

namespace canopy {

// The strings are a contract of their own, spelling included: invokeRepeating looks up "checkoff",
// and the countdown tweens look up "scaleup1" and "scaledown1". A renamed member must keep its old
// string, or every user of that string must change with it.
CANOPY_REGISTER(Controller, Component) {
    // Registration has no runner at hand, so the callback is static and finds the current one
    // through instance.
    Trace::addFrameFields(&Controller::traceFields);
    // Motion.
    t.field("player", &Controller::player);
    t.field("characterController", &Controller::characterController);
    t.field("characterCollider", &Controller::characterCollider);
    t.field("characterColliderTrigger", &Controller::characterColliderTrigger);
    t.field("playerAnimator", &Controller::playerAnimator);
    t.field("villainGorup", &Controller::villainGorup);
    t.field("villain1Animator", &Controller::villain1Animator);
    t.field("villain2Animator", &Controller::villain2Animator);
    t.field("effetcsRoot", &Controller::effetcsRoot);
    // Gate of the forward run: xronome clears it, and the last countdown step sets it.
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
    // Seconds without forward progress. checkoff ends the run once this passes 5 during play.
    t.field("timeEplased", &Controller::timeEplased);
    t.field("playerZCheck", &Controller::playerZCheck);
    t.field("playerIsRunning", &Controller::playerIsRunning);

    // Lanes.
    t.field("trackIndex", &Controller::trackIndex);
    t.field("trackIndexTarget", &Controller::trackIndexTarget);
    t.field("trackIndexPosition", &Controller::trackIndexPosition);
    // 1 after a move towards larger x, -1 towards smaller x, 0 before the first lane change. The
    // obstacle rules compare it with the side the obstacle lies on to tell a graze from a head-on
    // hit.
    t.field("trackMovementLast", &Controller::trackMovementLast);
    t.field("characterRotation", &Controller::characterRotation);
    t.field("characterAngle", &Controller::characterAngle);
    t.field("laneChangeTime", &Controller::laneChangeTime);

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

    // The run start.
    t.field("tex", &Controller::tex);
    // Starts at 3 and is lowered before it is shown, so the label reads 2, 1, 0. The step that
    // finds 0 clears the label and releases the run, about 4 s after xronome if nothing is held.
    t.field("timee", &Controller::timee);
    t.field("cageopener", &Controller::cageopener);
    t.op("cageopen", &Controller::cageopen);
    t.op("xronome", &Controller::xronome);
    t.op("scaleup1", &Controller::scaleup1);
    t.op("scaledown1", &Controller::scaledown1);
    t.op("doPlayerRun", &Controller::doPlayerRun);

    // Contacts.
    t.field("hitXOffset", &Controller::hitXOffset);
    t.field("hitMinOffset", &Controller::hitMinOffset);
    t.field("hitMaxOffset", &Controller::hitMaxOffset);
    // Depth up to which the back zone is a share of the obstacle. At depth 20 the front zone
    // covers 0 to 18 and the back zone 10 to 20; the front is tested first, so only the last 2
    // units count as back and none as alongside.
    t.field("hitZOffset", &Controller::hitZOffset);
    t.field("obstacleCornerOffset", &Controller::obstacleCornerOffset);
    t.field("tutorialLastZ", &Controller::tutorialLastZ);
    t.field("disableStumpleOnTrackBorders", &Controller::disableStumpleOnTrackBorders);
    t.field("onStumple", &Controller::onStumple);
    // Fired by doGameOver and also by checkoff, which can repeat it, so listeners have to tolerate
    // several calls for one run.
    t.field("onGameOver", &Controller::onGameOver);

    // Effects and the character.
    t.field("effetcs", &Controller::effetcs);
    t.field("playerRuntimeAnimController", &Controller::playerRuntimeAnimController);
    t.field("lights", &Controller::lights);
    t.field("exampleInt", &Controller::exampleInt);
    t.field("exampleInt2", &Controller::exampleInt2);
    t.field("times", &Controller::times);
    t.op("doGameOver", &Controller::doGameOver);
    t.op("doAnCameraEffect", &Controller::doAnCameraEffect);
    t.op("tweenOnUpdateCallBack", &Controller::tweenOnUpdateCallBack);
    t.op("rescale", &Controller::rescale);
    t.op("endStumble", &Controller::endStumble);
}

// Bases are constructed before members, so services_ does not exist yet when the parts receive it:
// their constructors may keep the reference but must not read through it. The Reset callback is
// likewise for later use, since it reaches into several parts.
Controller::Controller()
    : RunnerMotion(*this, *this, services_),
      RunnerLanes(*this, *this),
      RunnerInput(*this, *this),
      RunnerContacts(*this, *this, *this, *this, services_, [this] { Reset(); }),
      RunnerEffects(*this, *this, *this, services_),
      RunStart(*this, *this) {}

// findRunner has to precede the collider test and Reset, which both work on what it found.
void Controller::awake() {
    instance = this;
    listen();
    findRunner();
    effetcsRoot = gameObject()->scene()->find("EffetcsRoot");
    if (characterCollider) subscribeTrigger(characterCollider->gameObject()->getComponent<ColliderTrigger>());

    Reset();
    setUpEffects();
    // First check after one second, then one each second, so a stuck runner is noticed up to a
    // second after the 5 s limit.
    invokeRepeating("checkoff", 1.f, 1.f);
}

// Clears instance only if it still points here; a controller that woke later has already replaced
// it and must stay reachable.
void Controller::onDestroy() {
    // The relay may already be gone (scene teardown frees objects one root at a time); its handlers
    // check that these contacts still listen before they reach this component.
    if (instance == this) instance = nullptr;
    stopListening();
}

// While this holds, even a side graze is fatal. Without a critical mode controller the answer is
// false.
bool Controller::chased() const {
    const CriticalModeController* cm = CriticalModeController::instance;
    return cm && cm->currentState == CriticalModeState::onEnter;
}

// Moves the runner to the start, so a caller that wants it elsewhere must place it afterwards. The
// tutorial restart does so: a crash at absolute z 400 resumes at 250.
void Controller::Reset() {
    applySelectedCharacter();
    resetMotion();
    resetLanes();
    // A step still held from the old countdown would otherwise run at the next onEnable and carry
    // on that countdown.
    dropHeldStep();
}

// Motion is left to fixedUpdate; a frame may bring no physics step or several.
void Controller::update() {
    UpdateAcceleration();
    UpdateControls();
}

// Every collider of the scene is in the world now: the runner finds the ground it starts on.
void Controller::start() {
    settleOnGround();
    readyVillains();
}

// Suspends without resetting; onEnable picks up from the same state.
void Controller::onDisable() {
    pauseClock();
    holdPulse();
}

void Controller::onEnable() {
    resumeClock();
    // A countdown step that fell due while the runner was off stored itself instead of running.
    // Each step starts the next, so unless it is run here the chain stops and the run is never
    // released.
    resumeHeldStep();
}

void Controller::fixedUpdate() {
    countStep();
    UpdateFunction();
    // Placed after the motion so that it sees the result of this step, not of the previous one.
    checkPinned();
}

// Where the runner is, how fast it runs, its lane and its vertical state. Nothing while there is no
// runner or no "Player".
void Controller::traceFields(nlohmann::ordered_json& j) {
    const Controller* c = instance;
    if (!c || !c->player) return;
    const glm::vec3 p = c->player->transform().position();
    // The world is shifted along z as the run goes on, so the local z would jump at each shift.
    // After a shift of 1000 units, a local 12.5 is written as 1012.5.
    j["pos"] = {Trace::round3(p.x), Trace::round3(p.y), Trace::round3(WorldOrigin::absoluteZ(p.z))};
    j["speed"] = Trace::round3(c->currentLevelSpeed);
    j["lane"] = c->trackIndex;
    j["vy"] = Trace::round3(c->verticalSpeed);
    j["jumping"] = c->isJumping;
    j["falling"] = c->isFalling;
    j["rolling"] = c->isRolling;
    j["gameOver"] = c->isGameOver;
}

} // namespace canopy
