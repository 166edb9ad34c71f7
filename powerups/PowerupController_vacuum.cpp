// The vacuum and the two bombs.
//
// The vacuum puts its model on the runner's back, shows the magnet zone and the power-up panel, and
// runs a task in 0.1 s steps for its duration: the progress bar empties, the loop sound runs between
// 0.4 s and 0.4 s before the end, and a pause of the game takes zone, loop and panel away until play
// resumes (paused time does not count). Each coin entering the zone on the runner's level (both at a
// height of 70 or more, or both below: sky coins and ground coins stay apart) flies into the model
// with a short accelerating flight and is collected.
//
// The first bomb shows an effect object on the runner. The second starts the sky bonus: the runner
// and the camera go 1000 units up onto the platform `ena`, rows of sky coins are laid ahead, track
// building pauses (`dyo` hidden) and the sky countdown runs; its end brings them back (deyterolepta).
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/HumanoidRig.h"
#include "platform/core/Scene.h"
#include "platform/core/WorldOrigin.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Image.h"
#include "powerups/PowerupController.h"
#include "powerups/coins.h"
#include "powerups/deyterolepta.h"
#include "presentation/RunControl.h"
#include "runner/Controller.h"
#include "world/Coin.h"

namespace canopy {

namespace {

constexpr float kSkyLevel = 70.f;
constexpr const char* kVacuumBone = "playerController/Root/Spine/Spine1";

} // namespace

const std::string& PowerupController::stateName() const {
    static const std::string none;
    return run_ ? run_->gameStateName() : none;
}

bool PowerupController::inPlay() const { return run_ && run_->isInGamePlay(); }

unsigned PowerupController::modelChanges() const { return runner_ ? runner_->modelChanges() : 0; }

void PowerupController::findVacuum() {
    vacuumModel_ = modelChanges();
    GameObject* bone = player ? player->find(kVacuumBone) : nullptr;
    powerupVacuum = bone ? bone->find("vacuum") : nullptr;
}

GameObject* PowerupController::vacuumOnModel() {
    if (vacuumModel_ != modelChanges()) findVacuum();
    return powerupVacuum;
}

// A copy of the vacuum on the model's bone, as the pickup shows it. Made (and put away) when a run is
// reset, so that the pickup copies nothing.
void PowerupController::makeVacuum() {
    GameObject* bone = player ? player->find(kVacuumBone) : nullptr;
    if (!bone || !PowerupVacuumRef) return;
    powerupVacuum = instantiate(*PowerupVacuumRef, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    powerupVacuum->name = "vacuum";
    powerupVacuum->setParent(bone, false);
    powerupVacuum->transform().localPosition = glm::vec3(0.f);
    // (x 0, y 180, z 0, w 0) as the model's rotation: normalised, a half turn about the vertical.
    powerupVacuum->transform().localRotation = glm::quat(0.f, 0.f, 1.f, 0.f);
}

void PowerupController::doVacuumCollected() {
    PowerUp* record = getPowerUp(powerUpTypes::Vacuum);
    if (record) record->active = true;
    tracePowerup(powerUpTypes::Vacuum, true);
    GameObject* bone = player ? player->find(kVacuumBone) : nullptr;
    if (!bone) return;
    findVacuum(); // the one on the model now, never one of a model since replaced
    if (!powerupVacuum) makeVacuum();
    if (powerupVacuum) powerupVacuum->setActive(true);
    if (PowerupVacuumCollider) PowerupVacuumCollider->setActive(true);
    if (powerupPanel) powerupPanel->setActive(true);
    if (powerupPanelTween) powerupPanelTween->PlayForward();
    playSound("PowerupCollectVacuum");
    startTask(hadleVacuumPowerUp());
    clearAllPowerupsAfterPickOne();
}

void PowerupController::endVacuum(PowerUp* record) {
    if (record) record->active = false;
    if (GameObject* vacuum = vacuumOnModel()) vacuum->setActive(false);
    if (PowerupVacuumCollider) PowerupVacuumCollider->setActive(false);
    if (powerupPanelTween) powerupPanelTween->PlayReverse();
    tracePowerup(powerUpTypes::Vacuum, false);
}

Task PowerupController::hadleVacuumPowerUp() {
    PowerUp* record = getPowerUp(powerUpTypes::Vacuum);
    const float duration = record ? record->duration : 10.f;
    float currentTime = 0.f;
    bool vacumLoopTrig = false, vacumLoopEndTrig = false, pauseTrig = false;
    // The steps are kept on a 0.1 s beat from the start: a wait ends on the first frame at or after
    // its time, and waiting 0.1 s from each late frame would stretch the ten seconds by a frame a step.
    double due = Time::timeAsDouble();
    for (;;) {
        const std::string& s = stateName();
        if (s != GameStateName::gameRunning && s != GameStateName::pauseGame && s != GameStateName::gameOver) {
            endVacuum(record);
            stopSound("PowerupVacuumLoop");
            co_return;
        }
        if (s == GameStateName::gameOver) {
            endVacuum(record);
            stopSound("PowerupVacuumLoop");
            playSound("PowerupPoof");
            playSound("PowerupVacuumEnd");
            requestPickupEffect();
            co_return;
        }
        if (s == GameStateName::pauseGame) {
            while (stateName() == GameStateName::pauseGame) {
                if (!pauseTrig) {
                    if (PowerupVacuumCollider) PowerupVacuumCollider->setActive(false);
                    stopSound("PowerupVacuumLoop");
                    if (powerupPanelTween) powerupPanelTween->PlayReverse();
                    pauseTrig = true;
                }
                co_await nextPhysicsStep();
            }
            // Left the pause: running again goes on below; any other state is tested first.
            due = Time::timeAsDouble();
            if (stateName() != GameStateName::gameRunning) continue;
        }
        if (powerupProgressBar) powerupProgressBar->setFillAmount(1.f - (1.f / duration) * currentTime);
        if (currentTime > 0.4f && !vacumLoopTrig) {
            playSound("PowerupVacuumLoop");
            vacumLoopTrig = true;
        }
        if (pauseTrig) {
            if (PowerupVacuumCollider) PowerupVacuumCollider->setActive(true);
            playSound("PowerupVacuumLoop");
            if (powerupPanelTween) powerupPanelTween->PlayForward();
            pauseTrig = false;
        }
        if (currentTime > duration - 0.4f && !vacumLoopEndTrig) {
            stopSound("PowerupVacuumLoop");
            playSound("PowerupVacuumEnd");
            vacumLoopEndTrig = true;
        }
        if (currentTime >= duration) {
            endVacuum(record);
            playSound("PowerupPoof");
            requestPickupEffect();
            co_return;
        }
        currentTime += 0.1f;
        due += 0.1;
        co_await waitSeconds(float(std::max(due - Time::timeAsDouble(), 0.0)));
    }
}

void PowerupController::onCoinEnter(Collider* collider) {
    if (!collider) return;
    GameObject* coinObject = collider->gameObject()->parent();
    Coin* coin = coinObject ? coinObject->getComponent<Coin>() : nullptr;
    if (!coin || !inPlay() || !player) return;
    const bool runnerUp = player->transform().position().y >= kSkyLevel;
    const bool coinUp = coinObject->transform().position().y >= kSkyLevel;
    if (runnerUp != coinUp) return;
    collider->setEnabled(false);
    const size_t i = freeSlot(flights_);
    flights_[i] = Flight{{}, coin, true};
    const TaskHandle h = startTask(Vacuum(coin, i));
    if (flights_[i].live) flights_[i].task = h;
}

void PowerupController::collectCaught(Coin* coin) {
    GameObject* coinObject = coin->gameObject();
    Collider* trigger = nullptr;
    if (GameObject* t = coinObject->find("trigger")) trigger = t->getComponent<Collider>();
    GameObject* vacuum = vacuumOnModel();
    if (vacuum && coinObject->activeInHierarchy()) {
        GameObject* magnetPos = vacuum->find("magnetPos");
        coinObject->transform().setPosition((magnetPos ? magnetPos : vacuum)->transform().position());
        coin->pickUp();
    }
    // The pooled coin will be laid again: its trigger must catch the runner then. It now lies at the
    // pool's parking place, far from everything.
    if (trigger) trigger->setEnabled(true);
}

// The coin accelerates towards "magnetPos" (t squared) and follows it as the runner moves. Its start
// is kept as an absolute z, so a shift of the world's origin during the flight moves it too.
Task PowerupController::Vacuum(Coin* coin, size_t flight) {
    GameObject* coinObject = coin->gameObject();
    Collider* trigger = nullptr;
    if (GameObject* t = coinObject->find("trigger")) trigger = t->getComponent<Collider>();
    GameObject* vacuum = vacuumOnModel();
    if (!vacuum) {
        co_await nextFrame();
        flights_[flight].live = false;
        co_return;
    }
    GameObject* magnetPos = vacuum->find("magnetPos");
    GameObject* target = magnetPos ? magnetPos : vacuum;
    glm::vec3 from = coinObject->transform().position();
    const double fromZ = WorldOrigin::absoluteZ(from.z);
    const glm::vec3 runner = player ? player->transform().position() : from;
    const Controller* c = runner_;
    const float speed = (c ? c->NormalizedGameSpeed() : 0.5f) * 150.f;
    const float T = speed > 0.f ? glm::distance(from, runner) / speed : 0.f;
    const double t0 = Time::timeAsDouble();
    const unsigned model = modelChanges();
    for (;;) {
        // A replaced character model (a new run, the tutorial's restart) took the vacuum with it,
        // freed at the end of that frame: a flight begun before ends there, its coin not collected.
        if (modelChanges() != model) {
            if (trigger) trigger->setEnabled(true);
            flights_[flight].live = false;
            co_return;
        }
        const float elapsed = float(Time::timeAsDouble() - t0);
        if (T <= 0.f || elapsed >= T) break;
        // A coin taken back to its pool meanwhile (its piece recycled) is not collected either.
        if (!coinObject->activeInHierarchy()) {
            if (trigger) trigger->setEnabled(true);
            flights_[flight].live = false;
            co_return;
        }
        const float t = elapsed / T;
        from.z = WorldOrigin::localZ(fromZ);
        coinObject->transform().setPosition(glm::mix(from, target->transform().position(), t * t));
        co_await nextFrame();
    }
    flights_[flight].live = false;
    collectCaught(coin);
}

void PowerupController::dobombcollected() {
    tracePowerup(powerUpTypes::Bomb, true);
    GameObject* model = player ? player->find("playerController") : nullptr;
    if (GameObject* fx = model ? model->find(humanoid::BombHalo) : nullptr)
        fx->setActive(true);
}

void PowerupController::dobomb1collected() {
    tracePowerup(powerUpTypes::Bomb1, true);
    if (!player) return;
    if (ena) ena->setActive(true);
    const glm::vec3 p = player->transform().position();
    const Controller* c = runner_;
    arxx = glm::vec3(p.x, p.y, c ? c->playerZ : p.z);
    if (ena) ena->transform().setPosition(glm::vec3(0.f, 1000.f, p.z));
    player->transform().setPosition(glm::vec3(p.x, 1000.f, p.z));
    if (deyterolepta* sky = deyterolepta::instance) sky->playy();
    if (dyo) dyo->setActive(false);
    if (coins* spawner = coins::instance) spawner->coi();
    if (cam) {
        arxxcam = cam->transform().position();
        cam->transform().setPosition(glm::vec3(arxxcam.x, 1000.f, arxxcam.z));
    }
}

} // namespace canopy
