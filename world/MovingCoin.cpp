/*
 * Runs a coin formation by working out its mesh's offset afresh each frame from the gap between
 * root and runner. doActive lists and enables the formation, update places the mesh, and
 * doDeactive takes it off the list and disables it. The list and the runner pointer are shared by
 * all formations.
 */
#include "world/MovingCoin.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/physics/CharacterMover.h"
#include "world/ResumeMotion.h"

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

void MovingCoin::awake() {
    // The list is shared, so an awake that came after another formation's doActive would drop that
    // one from it.
    activeCoins.clear();
    activeCoins.reserve(64);
    playerController = nullptr;
    if (GameObject* p = gameObject()->scene()->find("Player")) playerController = p->getComponent<CharacterMover>();
    mesh_ = gameObject()->find("movingMesh");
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
    if (GameObject* mesh = mesh_) {
        coin = mesh;
        coin->transform().localPosition = {0.f, 0.f, (transform().position().z - runnerZ()) * speed};
    }
}

void MovingCoin::update() {
    // Still null before the first doActive, and afterwards too when there is no "movingMesh".
    if (!coin) return;
    if (!resumeMotion) {
        // Root at z 100, runner at 60 and speed 1.5 give 60; the offset shrinks to 0 as the runner
        // reaches 100.
        const float d = (transform().position().z - runnerZ()) * speed;
        coin->transform().setPosition(transform().transformPoint({0.f, 0.f, d}));
    } else {
        resumemotion::step(*coin, speed);
    }
}

void MovingCoin::doDeactive() {
    auto it = std::find(activeCoins.begin(), activeCoins.end(), this);
    if (it != activeCoins.end()) activeCoins.erase(it);
    setEnabled(false);
}

void MovingCoin::ActivateResumeMotion() { resumemotion::start(activeCoins, runnerZ()); }

} // namespace canopy
