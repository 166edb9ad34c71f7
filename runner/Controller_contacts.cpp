// What the runner does when its trigger capsule touches something: pick-ups, the low-roof zone, and the
// classification of an obstacle hit into a stumble that pushes the runner back into its lane, a
// head-on death, or nothing; the stumble and game-over sequences, the tutorial crash that puts the
// runner back 150 units, and the once-a-second watchdog.
//
// An obstacle hit is read on three axes (analizeHit): across the obstacle (its left and right edge
// bands, each 0.32 of a lane wide, and the middle), up the runner's body (low, middle, high) and along
// the obstacle (the runner at its front zone, alongside, or at its back zone). The front zone is always
// 18 long; the back zone is 18 long too, or half the depth for obstacles up to 31 deep, and the front
// zone wins where they overlap. The rules then look at the runner's last lane change: one that carried
// it towards the obstacle turns a front contact into a side graze.
//
// Every classified obstacle contact is traced as a "hit" event with what it led to.
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/store/Store.h"
#include "presentation/AudioController.h"
#include "presentation/CameraController.h"
#include "presentation/RunControl.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "runner/TrackContact.h"
#include "world/CharacterObstacle.h"
#include "world/TrackObject.h"
#include "world/TrackTypes.h"

namespace canopy {

namespace {

constexpr const char* kShieldPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral2";
constexpr const char* kSpiralPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral";
constexpr const char* kSpraysPath = "playerController/mixamorig:Hips/mixamorig:Spine/Car/sprays";

bool inGamePlay() {
    const RunControl* run = RunControl::current();
    return run && run->isInGamePlay();
}

const char* stumbleText(Controller::StumbleLocation l) {
    using S = Controller::StumbleLocation;
    switch (l) {
    case S::LeftSide: return " Left Side";
    case S::RightSide: return " Right Side";
    case S::FrontLower: return " Front Lower";
    case S::FrontMiddle: return " Front Middle";
    case S::FrontUpper: return " Front Upper";
    case S::FrontLeftCorner: return " Front Left Corner";
    case S::FrontRightCorner: return " Front Right Corner";
    case S::BackLeftCorner: return " Back Left Corner";
    case S::BackRightCorner: return " Back Right Corner";
    default: return "";
    }
}

const char* hitName(Controller::HitLocation l) {
    static const char* const names[] = {"Left", "XMiddle", "Right", "Upper", "YMiddle", "Lower", "Before", "ZMiddle", "After"};
    const int i = int(l);
    return i >= 0 && i < 9 ? names[i] : "?";
}

bool isDeadly(Controller::StumbleLocation l) {
    using S = Controller::StumbleLocation;
    return l == S::FrontLower || l == S::FrontMiddle || l == S::FrontUpper;
}

// `object` names what was hit: the type of its TrackObject, else the object's name.
void traceHit(const std::string& collider, const GameObject* obstacle, const Controller::Hit& h, const char* result) {
    if (!Trace::enabled()) return;
    const TrackObject* to = obstacle ? obstacle->getComponent<TrackObject>() : nullptr;
    const std::string object = to ? objectTypeName(to->objectType) : obstacle ? obstacle->name : "";
    Trace::emit({{"event", "hit"}, {"name", collider}, {"object", object}, {"x", hitName(h.x)}, {"z", hitName(h.z)},
                 {"result", result}});
}

} // namespace

void Controller::registerContacts(TypeBuilder<Controller>& t) {
    t.field("hitXOffset", &Controller::hitXOffset);
    t.field("hitMinOffset", &Controller::hitMinOffset);
    t.field("hitMaxOffset", &Controller::hitMaxOffset);
    t.field("hitZOffset", &Controller::hitZOffset);
    t.field("obstacleCornerOffset", &Controller::obstacleCornerOffset);
    t.field("tutorialLastZ", &Controller::tutorialLastZ);
    t.field("disableStumpleOnTrackBorders", &Controller::disableStumpleOnTrackBorders);
    t.field("onStumple", &Controller::onStumple);
    t.field("onGameOver", &Controller::onGameOver);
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

void Controller::OnCharacterColliderEnterTrigger(Collider* collider) {
    if (isGameOver || !collider) return;
    GameObject* obstacle = collider->gameObject()->parent();
    const std::string& tag = collider->tag();
    if (tag == "duckPlace") {
        // A low passage: the camera comes down until the runner is out again.
        if (auto* cam = getComponent<CameraController>()) cam->height = 8.f;
    } else if (tag == "powerup") {
        const trackcontact::Identity id = trackcontact::identityOf(obstacle);
        if (!id.present) return;
        if (id.objectType == trackcontact::kTypePointsSingle) trackcontact::call(obstacle, "Coin", "pickUp");
        if (id.objectGroup == trackcontact::kGroupPowerUps || id.objectGroup == trackcontact::kGroupPickables)
            trackcontact::call(obstacle, "Powerup", "pickUp");
    } else if (tag == "obstacle") {
        obstacleRules(collider, obstacle);
    }
    // "ground" and any other tag: nothing.
}

void Controller::OnCharacterColliderExit(Collider* collider) {
    if (!collider || collider->tag() != "duckPlace") return;
    if (auto* cam = getComponent<CameraController>()) cam->height = cam->deftHeight;
}

Controller::Hit Controller::analizeHit(Collider* collider) const {
    Hit h;
    if (!collider || !characterCollider || !player) return h;
    const Bounds r = characterCollider->bounds();
    const Bounds o = collider->bounds();
    const glm::vec3 os = o.size();
    const float edge = laneWidth * hitMinOffset;

    // Across: the centre of the overlap, measured from the obstacle's left face.
    const float cx = (std::max(r.min.x, o.min.x) + std::min(r.max.x, o.max.x)) * hitXOffset - o.min.x;
    if (cx > os.x - edge) h.x = HitLocation::Right;
    else if (cx >= edge) h.x = HitLocation::XMiddle;
    else h.x = HitLocation::Left;

    // Up: the height of the overlap's centre as a fraction of the runner's height.
    const float rh = r.size().y;
    const float cy = (std::max(r.min.y, o.min.y) + std::min(r.max.y, o.max.y)) * hitXOffset - r.min.y;
    const float fy = rh > 0.f ? cy / rh : 0.f;
    if (fy < hitMinOffset) h.y = HitLocation::Lower;
    else if (fy < hitMaxOffset) h.y = HitLocation::YMiddle;
    else h.y = HitLocation::Upper;

    // Along: the runner's z against the obstacle's front and back zones.
    const float p = player->transform().position().z;
    const float depth = o.max.z - o.min.z;
    const float back = depth <= hitZOffset ? depth * hitXOffset : obstacleCornerOffset;
    if (p < o.min.z + obstacleCornerOffset) h.z = HitLocation::Before;
    else if (p > o.max.z - back) h.z = HitLocation::After;
    else h.z = HitLocation::ZMiddle;
    return h;
}

void Controller::obstacleRules(Collider* collider, GameObject* obstacle) {
    using H = HitLocation;
    using S = StumbleLocation;
    const std::string& name = collider->name();
    const Hit hit = analizeHit(collider);
    hitResult_ = "none";

    // The shield takes one hit, except from the upper barrier.
    if (name != "barrier_up" && player) {
        GameObject* shield = player->find(kShieldPath);
        if (shield && shield->activeSelf()) {
            shield->setActive(false);
            if (auto* audio = getComponent<AudioController>()) {
                audio->playSound("PlayerStumple", false);
                audio->playRandomOuch();
            }
            doAnEffect(EffetcType::StumplePuff);
            CharacterObstacle::makeKarateMove();
            if (obstacle) {
                obstacle->setActive(false);
                startTask(reactivateLater(obstacle));
            }
            traceHit(name, obstacle, hit, "absorbed");
            return;
        }
    }

    const float runnerX = player ? player->transform().position().x : 0.f;
    const Bounds ob = collider->bounds();
    const float centreX = ob.center().x;
    const bool towards = (runnerX < centreX && trackMovementLast == 1) || (runnerX > centreX && trackMovementLast == -1) ||
                         runnerX == centreX;
    const bool reached = characterCollider && characterCollider->bounds().center().z >= ob.min.z;
    const bool moving = name == "movingMesh";
    const bool side = hit.z == H::ZMiddle || (towards && hit.z == H::Before && reached);

    auto stumble = [&](S where) {
        Log::write(name + stumbleText(where));
        DoStumble(obstacle, where);
    };

    // An animal running at the runner, met as the runner moved into its lane: it dances over the
    // fallen runner. The side rules below still apply.
    if (moving && towards && hit.z == H::Before && reached) {
        if (GameObject* mesh = obstacle ? obstacle->find("movingMesh/obstacle") : nullptr)
            if (auto* anim = mesh->getComponent<Animator>()) anim->play("epicdance");
        DoStumble(obstacle, S::FrontMiddle);
    }

    if (side) {
        if (trackMovementLast != 0) Log::write(" fixlane");
        if (hit.x == H::Right) {
            doChangeLane(name == "hangBridge 1" && trackMovementLast == 1 ? -1 : 1, laneChangeTime);
            stumble(S::RightSide);
        } else if (hit.x == H::Left) {
            doChangeLane(-1, laneChangeTime);
            stumble(S::LeftSide);
        }
    } else if (hit.x != H::XMiddle && trackMovementLast != 0) {
        // A corner: the front ones only stumble, the back ones also push the runner back into its lane.
        if (hit.z == H::Before) {
            stumble(hit.x == H::Left ? S::FrontLeftCorner : S::FrontRightCorner);
        } else if (hit.z == H::After) {
            doChangeLane(hit.x == H::Left ? -1 : 1, laneChangeTime);
            stumble(hit.x == H::Left ? S::BackLeftCorner : S::BackRightCorner);
        }
    } else if (hit.z == H::Before) {
        // Head-on (also whenever no lane change has happened yet).
        stumble(hit.y == H::Upper ? S::FrontUpper : hit.y == H::YMiddle ? S::FrontMiddle : S::FrontLower);
    }
    traceHit(name, obstacle, hit, hitResult_);
}

void Controller::endStumble() {
    if (!isGameOver && !isJumping && !isRolling && inGamePlay()) playRunner("run");
}

Task Controller::reactivateLater(GameObject* obstacle) {
    co_await waitSeconds(2.f);
    if (obstacle && !obstacle->isDestroyed()) obstacle->setActive(true);
}

void Controller::DoStumble(GameObject* obstacle, StumbleLocation location) {
    if (!inGamePlay()) return;
    if (Store::get().getInt("tutorial", 0) == 0) {
        tutorialCrash();
        return;
    }
    if ((location == StumbleLocation::LeftTrackBorder || location == StumbleLocation::RightTrackBorder) &&
        disableStumpleOnTrackBorders)
        return;

    const CriticalModeController* cm = CriticalModeController::instance;
    const bool chased = cm && cm->currentState == CriticalModeState::onEnter;
    auto* cam = getComponent<CameraController>();
    auto* audio = getComponent<AudioController>();
    if (cam) cam->Shake();
    playVillainAnimation("run");

    if (!chased) {
        onStumple.invoke();
        if (audio) {
            audio->playSound("PlayerStumple", false);
            audio->playRandomOuch();
        }
        doAnEffect(EffetcType::StumplePuff);
        if (!isDeadly(location)) {
            hitResult_ = "stumble";
            return;
        }
    }

    doAnEffect(EffetcType::DeathPuff);
    if (player)
        if (GameObject* model = player->find("playerController")) model->transform().localPosition = glm::vec3(0.f, 2.f, 0.f);
    if (audio) {
        audio->playSound("PlayerOuch4", false);
        audio->playSound("PlayerDeath", false);
    }
    hitResult_ = "death";
    doGameOver(obstacle);
}

void Controller::doGameOver(GameObject* crashedObstacle) {
    isGameOver = true;
    onGameOver.invoke();
    if (player) {
        if (GameObject* o = player->find(kSpiralPath)) o->setActive(true);
        if (GameObject* o = player->find(kShieldPath)) o->setActive(false);
        if (GameObject* o = player->find(kSpraysPath)) o->setActive(false);
    }
    // The crashed obstacle is the touched collider's parent: for a fighter (its body collider on a
    // direct child, like every track object's) that is the fighter itself; one level up is accepted too.
    auto fighterAt = [](GameObject* o) -> CharacterObstacle* {
        if (!o || trackcontact::identityOf(o).objectGroup != trackcontact::kGroupCharacterObstacles) return nullptr;
        return o->getComponent<CharacterObstacle>();
    };
    CharacterObstacle* fighter = fighterAt(crashedObstacle);
    if (!fighter && crashedObstacle) fighter = fighterAt(crashedObstacle->parent());
    if (fighter) fighter->onCharacterHit();
}

// In the first-run tutorial a crash never ends the run: the runner vanishes in a puff and is put back
// 150 units before the crash to try again.
void Controller::tutorialCrash() {
    hitResult_ = "death";
    // Kept as an absolute z: the restart's reset moves the world back to its true coordinates.
    tutorialLastZ = player ? float(WorldOrigin::absoluteZ(player->transform().position().z)) : 0.f;
    doAnEffect(EffetcType::DeathPuff);
    RunControl* run = RunControl::current();
    if (run)
        if (GameObject* model = run->characterModel()) model->setActive(false);
    if (auto* audio = getComponent<AudioController>()) {
        audio->playSound("PlayerStumple", false);
        audio->playSound("PlayerOuch4", false);
        audio->stopSound("PlayerFootSteps", false);
        audio->playSoundDelayed("UIError", false, 0.5f);
    }
    if (auto* cam = getComponent<CameraController>()) cam->Shake();
    if (run) run->tutorialCrashed();
    if (inGamePlay()) startTask(tutorialRestart());
}

Task Controller::tutorialRestart() {
    co_await waitSeconds(4.f);
    if (!inGamePlay()) co_return;
    Reset();
    if (RunControl* run = RunControl::current()) run->resetScore();
    if (auto* cam = getComponent<CameraController>()) {
        cam->distance = cam->defDistance;
        cam->height = cam->deftHeight;
        cam->rotationX = cam->deftrotationX;
    }
    const float z = WorldOrigin::localZ(double(tutorialLastZ) - 150.0);
    if (player) {
        player->transform().setPosition(glm::vec3(0.f, 0.f, z));
        player->setActive(true);
    }
    playerZ = z;
    tutorialLastZ = 0.f;
    playRunner("run");
    if (auto* audio = getComponent<AudioController>()) audio->playSound("PlayerFootSteps", false);
}

// Stuck (no forward progress for more than 5 s in play) or fallen off the world: the run is over. Only
// the list fires; it fires again every second while the condition holds.
void Controller::checkoff() {
    if (inGamePlay() && timeEplased > 5.f) onGameOver.invoke();
    if (player && player->transform().position().y < -10.f) onGameOver.invoke();
}

} // namespace canopy
