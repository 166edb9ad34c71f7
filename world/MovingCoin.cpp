/*
 * Drives a coin formation's moving child towards the runner. doActive puts the formation on the
 * shared activeCoins list and enables it, so that update moves the child until doDeactive disables
 * it again. ActivateResumeMotion switches listed formations near the runner from following the
 * runner's distance to moving at the level's speed.
 */
#include "world/MovingCoin.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"
#include "world/WorldLinks.h"

namespace canopy {

CANOPY_REGISTER(MovingCoin, Component) {
    t.field("speed", &MovingCoin::speed);
    t.field("resumeMotion", &MovingCoin::resumeMotion);
    t.op("doActive", &MovingCoin::doActive);
    t.op("doDeactive", &MovingCoin::doDeactive);
}

float MovingCoin::runnerZ() {
    return playerController ? playerController->transform().position().z : 0.f;
}

// The list, the distance and the runner are static and set afresh by each awake, so formations
// have to be awake before doActive is called on one of them.
void MovingCoin::awake() {
    activeCoins.clear();
    activeCoins.reserve(64);
    resumeMotionDistance = 190.f;
    playerController = nullptr;
    if (GameObject* p = gameObject()->scene()->find("Player")) playerController = p->getComponent<CharacterMover>();
    setEnabled(false);
}

void MovingCoin::onDestroy() {
    auto it = std::find(activeCoins.begin(), activeCoins.end(), this);
    if (it != activeCoins.end()) activeCoins.erase(it);
}

void MovingCoin::doActive() {
    activeCoins.push_back(this);
    setEnabled(true);
    resumeMotion = false;
    if (GameObject* mesh = gameObject()->find("movingMesh")) {
        coin = mesh;
        coin->transform().localPosition = {0.f, 0.f, (transform().position().z - runnerZ()) * speed};
    }
}

void MovingCoin::update() {
    if (!coin) return;
    if (!resumeMotion) {
        // For an unrotated, unscaled formation at z 100 with speed 1: the runner at 60 puts the
        // child 40 beyond, at 140; the runner at 80 puts it at 120.
        const float d = (transform().position().z - runnerZ()) * speed;
        coin->transform().setPosition(transform().transformPoint({0.f, 0.f, d}));
    } else {
        const RunnerLink* runner = RunnerLink::current();
        const float levelSpeed = runner ? runner->currentLevelSpeed() : 0.f;
        coin->transform().translate({0.f, 0.f, -Time::deltaTime() * levelSpeed * speed});
    }
}

void MovingCoin::doDeactive() {
    auto it = std::find(activeCoins.begin(), activeCoins.end(), this);
    if (it != activeCoins.end()) activeCoins.erase(it);
    setEnabled(false);
}

void MovingCoin::ActivateResumeMotion() {
    const float z = runnerZ();
    for (MovingCoin* m : activeCoins) {
        GameObject* mesh = m->gameObject()->find("movingMesh");
        const Collider* col = mesh ? mesh->getComponent<Collider>() : nullptr;
        // Without the child there are no bounds to measure, so the flag is set whatever the
        // distance.
        if (!mesh) m->resumeMotion = true;
        else if (col && col->bounds().min.z - z < resumeMotionDistance) m->resumeMotion = true;
    }
}

} // namespace canopy
