#include "runner/RunnerContacts.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "presentation/AudioController.h"
#include "presentation/CameraController.h"
#include "presentation/RunControl.h"
#include "runner/ColliderTrigger.h"
#include "runner/CriticalModeController.h"
#include "runner/RunnerEffects.h"
#include "runner/RunnerLanes.h"
#include "runner/RunnerMotion.h"
#include "runner/TrackContact.h"
#include "world/CharacterObstacle.h"
#include "world/Coin.h"
#include "world/TrackObject.h"
#include "world/TrackTypes.h"

namespace canopy {

namespace {

constexpr const char* kShieldPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral2";
constexpr const char* kSpiralPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral";
constexpr const char* kSpraysPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/sprays";

// `object` names what was hit: the type of its TrackObject, else the object's name.
void traceHit(const std::string& collider, const GameObject* obstacle, const Hit& h, const char* result) {
    if (!Trace::enabled()) return;
    const TrackObject* to = obstacle ? obstacle->getComponent<TrackObject>() : nullptr;
    const std::string object = to ? objectTypeName(to->objectType) : obstacle ? obstacle->name : "";
    Trace::emit({{"event", "hit"}, {"name", collider}, {"object", object}, {"x", hitName(h.x)}, {"z", hitName(h.z)},
                 {"result", result}});
}

} // namespace

RunnerContacts::RunnerContacts(Component& host, RunnerMotion& motion, RunnerLanes& lanes, RunnerEffects& effects,
                               const RunnerServices& services, std::function<void()> resetRun)
    : host_(host), motion_(motion), lanes_(lanes), effects_(effects), services_(services), resetRun_(std::move(resetRun)) {}

void RunnerContacts::subscribeTrigger(ColliderTrigger* trigger) {
    characterColliderTrigger = trigger;
    touching_.fill(nullptr); // a new model's capsule starts out touching nothing
    if (!trigger) return;
    trigger->OnEnter.remove(this);
    trigger->OnExit.remove(this);
    const std::weak_ptr<bool> on = listening_;
    trigger->OnEnter.add(this, [self = this, on](Collider* c) {
        if (const auto live = on.lock(); live && *live) self->OnCharacterColliderEnterTrigger(c);
    });
    trigger->OnExit.add(this, [self = this, on](Collider* c) {
        if (const auto live = on.lock(); live && *live) self->OnCharacterColliderExit(c);
    });
}

void RunnerContacts::OnCharacterColliderEnterTrigger(Collider* collider) {
    if (!collider) return;
    const std::string& tag = collider->tag();
    if (tag == "obstacle") noteTouching(collider, true);
    if (motion_.isGameOver) return;
    GameObject* obstacle = collider->gameObject()->parent();
    if (tag == "duckPlace") {
        // A low passage: the camera comes down until the runner is out again.
        if (auto* cam = host_.getComponent<CameraController>()) cam->height = 8.f;
    } else if (tag == "powerup") {
        const TrackObject* id = obstacle ? obstacle->getComponent<TrackObject>() : nullptr;
        if (!id) return;
        if (id->objectType == ObjectType::PointsSingle)
            if (Coin* coin = obstacle->getComponent<Coin>()) coin->pickUp();
        if (id->objectGroup == ObjectGroup::PowerUps || id->objectGroup == ObjectGroup::Pickables)
            trackcontact::call(obstacle, "Powerup", "pickUp");
    } else if (tag == "obstacle") {
        obstacleRules(collider, obstacle);
    }
    // "ground" and any other tag: nothing.
}

void RunnerContacts::OnCharacterColliderExit(Collider* collider) {
    if (!collider) return;
    noteTouching(collider, false);
    if (collider->tag() != "duckPlace") return;
    if (auto* cam = host_.getComponent<CameraController>()) cam->height = cam->deftHeight;
}

Hit RunnerContacts::analizeHit(Collider* collider) const {
    if (!collider || !motion_.characterCollider || !motion_.player) return {};
    return canopy::analizeHit(motion_.characterCollider->bounds(), collider->bounds(),
                              motion_.player->transform().position().z, *this);
}

void RunnerContacts::obstacleRules(Collider* collider, GameObject* obstacle) {
    const std::string& name = collider->name();
    GameObject* player = motion_.player;
    Bounds runner;
    if (motion_.characterCollider) runner = motion_.characterCollider->bounds();
    ContactIn in;
    in.runner = motion_.characterCollider ? &runner : nullptr;
    in.hasPlayer = player != nullptr;
    in.runnerX = player ? player->transform().position().x : 0.f;
    in.runnerZ = player ? player->transform().position().z : 0.f;
    in.obstacle = collider->bounds();
    in.name = name;
    in.lastMove = lanes_.trackMovementLast;
    const ContactOut out = classifyContact(in, *this);
    hitResult_ = "none";

    // The shield takes one hit, except from the upper barrier.
    if (name != "barrier_up" && player) {
        GameObject* shield = player->find(kShieldPath);
        if (shield && shield->activeSelf()) {
            shield->setActive(false);
            if (auto* audio = host_.getComponent<AudioController>()) {
                audio->playSound("PlayerStumple", false);
                audio->playRandomOuch();
            }
            effects_.doAnEffect(RunnerEffects::EffetcType::StumplePuff);
            CharacterObstacle::makeKarateMove(*host_.gameObject()->scene(),
                                              services_.run ? services_.run->soundPlayer() : nullptr);
            if (obstacle) {
                obstacle->setActive(false);
                host_.startTask(reactivateLater(obstacle));
            }
            traceHit(name, obstacle, out.hit, "absorbed");
            return;
        }
    }

    if (out.dance) {
        if (GameObject* mesh = obstacle ? obstacle->find("movingMesh/obstacle") : nullptr)
            if (auto* anim = mesh->getComponent<Animator>()) anim->play("epicdance");
        DoStumble(obstacle, StumbleLocation::FrontMiddle);
    }
    if (out.fixLane) Log::write(" fixlane");
    if (out.pushLane != 0) lanes_.doChangeLane(out.pushLane, lanes_.laneChangeTime);
    if (out.stumbles) {
        // The collider's name and where it was touched, written without building a string.
        char line[160];
        const int n = std::snprintf(line, sizeof line, "%s%s", name.c_str(), stumbleText(out.where));
        Log::write(std::string_view(line, std::size_t(std::clamp(n, 0, int(sizeof line) - 1))));
        DoStumble(obstacle, out.where);
    }
    traceHit(name, obstacle, out.hit, hitResult_);
}

void RunnerContacts::endStumble() {
    if (!motion_.isGameOver && !motion_.isJumping && !motion_.isRolling && services_.inGamePlay()) motion_.playRunner("run");
}

Task RunnerContacts::reactivateLater(GameObject* obstacle) {
    co_await waitSeconds(2.f);
    if (obstacle && !obstacle->isDestroyed()) obstacle->setActive(true);
}

void RunnerContacts::DoStumble(GameObject* obstacle, StumbleLocation location) {
    if (!services_.inGamePlay()) return;
    if (host_.services().store.getInt("tutorial", 0) == 0) {
        tutorialCrash();
        return;
    }
    if ((location == StumbleLocation::LeftTrackBorder || location == StumbleLocation::RightTrackBorder) &&
        disableStumpleOnTrackBorders)
        return;

    const CriticalModeController* cm = CriticalModeController::instance;
    const bool chased = cm && cm->currentState == CriticalModeState::onEnter;
    auto* cam = host_.getComponent<CameraController>();
    auto* audio = host_.getComponent<AudioController>();
    if (cam) cam->Shake();
    motion_.playVillainAnimation("run");

    if (!chased) {
        onStumple.invoke();
        if (audio) {
            audio->playSound("PlayerStumple", false);
            audio->playRandomOuch();
        }
        effects_.doAnEffect(RunnerEffects::EffetcType::StumplePuff);
        if (!isDeadly(location)) {
            hitResult_ = "stumble";
            return;
        }
    }

    effects_.doAnEffect(RunnerEffects::EffetcType::DeathPuff);
    if (GameObject* player = motion_.player)
        if (GameObject* model = player->find("playerController")) model->transform().localPosition = glm::vec3(0.f, 2.f, 0.f);
    if (audio) {
        audio->playSound("PlayerOuch4", false);
        audio->playSound("PlayerDeath", false);
    }
    hitResult_ = "death";
    doGameOver(obstacle);
}

void RunnerContacts::doGameOver(GameObject* crashedObstacle) {
    motion_.isGameOver = true;
    onGameOver.invoke();
    if (GameObject* player = motion_.player) {
        if (GameObject* o = player->find(kSpiralPath)) o->setActive(true);
        if (GameObject* o = player->find(kShieldPath)) o->setActive(false);
        if (GameObject* o = player->find(kSpraysPath)) o->setActive(false);
    }
    // The crashed obstacle is the touched collider's parent: for a fighter (its body collider on a
    // direct child, like every track object's) that is the fighter itself; one level up is accepted too.
    auto fighterAt = [](GameObject* o) -> CharacterObstacle* {
        const TrackObject* id = o ? o->getComponent<TrackObject>() : nullptr;
        if (!id || id->objectGroup != ObjectGroup::CharacterObstacles) return nullptr;
        return o->getComponent<CharacterObstacle>();
    };
    CharacterObstacle* fighter = fighterAt(crashedObstacle);
    if (!fighter && crashedObstacle) fighter = fighterAt(crashedObstacle->parent());
    if (fighter) fighter->onCharacterHit();
}

// In the first-run tutorial a crash never ends the run: the runner vanishes in a puff and is put back
// 150 units before the crash to try again.
void RunnerContacts::tutorialCrash() {
    hitResult_ = "death";
    GameObject* player = motion_.player;
    // Kept as an absolute z: the restart's reset moves the world back to its true coordinates.
    tutorialLastZ = player ? float(WorldOrigin::absoluteZ(player->transform().position().z)) : 0.f;
    effects_.doAnEffect(RunnerEffects::EffetcType::DeathPuff);
    RunControl* run = services_.run;
    if (run)
        if (GameObject* model = run->characterModel()) model->setActive(false);
    if (auto* audio = host_.getComponent<AudioController>()) {
        audio->playSound("PlayerStumple", false);
        audio->playSound("PlayerOuch4", false);
        audio->stopSound("PlayerFootSteps", false);
        audio->playSoundDelayed("UIError", false, 0.5f);
    }
    if (auto* cam = host_.getComponent<CameraController>()) cam->Shake();
    if (run) run->tutorialCrashed();
    if (services_.inGamePlay()) host_.startTask(tutorialRestart());
}

// The wait counts time in play only: a pause (also the window losing the focus) holds it. Leaving
// the run for good (the menu, the end of the run) drops the retry.
Task RunnerContacts::tutorialRestart() {
    float waited = 0.f;
    while (waited < 4.f) {
        co_await nextPhysicsStep();
        RunControl* run = services_.run;
        const std::string_view state = run ? std::string_view(run->gameStateName()) : GameStateName::gameRunning;
        if (state == GameStateName::gameRunning) waited += Time::fixedDeltaTime();
        else if (state != GameStateName::pauseGame) co_return;
    }
    resetRun_();
    if (RunControl* run = services_.run) run->resetScore();
    if (auto* cam = host_.getComponent<CameraController>()) {
        cam->distance = cam->defDistance;
        cam->height = cam->deftHeight;
        cam->rotationX = cam->deftrotationX;
    }
    const float z = WorldOrigin::localZ(double(tutorialLastZ) - 150.0);
    if (GameObject* player = motion_.player) {
        player->transform().setPosition(glm::vec3(0.f, 0.f, z));
        player->setActive(true);
    }
    motion_.playerZ = z;
    tutorialLastZ = 0.f;
    motion_.playRunner("run");
    if (auto* audio = host_.getComponent<AudioController>()) audio->playSound("PlayerFootSteps", false);
}

void RunnerContacts::noteTouching(Collider* collider, bool touching) {
    for (Collider*& c : touching_)
        if (c == collider) {
            if (!touching) c = nullptr;
            return;
        }
    if (!touching) return;
    for (Collider*& c : touching_)
        if (!c) {
            c = collider;
            return;
        }
}

// Held back for a while by something it touches whose front it has not reached: the runner has run
// into that obstacle again. Only the first such obstacle is met; the rules decide what that means (a
// second stumble while the villains chase ends the run).
void RunnerContacts::checkPinned() {
    const int blocked = motion_.blockedSteps();
    if (blocked == 0 || blocked % kPinnedSteps != 0 || motion_.isGameOver || !motion_.characterCollider ||
        !services_.inGamePlay())
        return;
    const float runnerZ = motion_.characterCollider->bounds().center().z;
    for (Collider* c : touching_)
        if (c && c->isActiveAndEnabled() && runnerZ < c->bounds().min.z) {
            OnCharacterColliderEnterTrigger(c);
            return;
        }
}

// Stuck (no forward progress for more than 5 s in play) or fallen off the world: the run is over. Only
// the list fires; it fires again every second while the condition holds.
void RunnerContacts::checkoff() {
    if (services_.inGamePlay() && motion_.timeEplased > 5.f) onGameOver.invoke();
    if (motion_.player && motion_.player->transform().position().y < -10.f) onGameOver.invoke();
}

} // namespace canopy
