// What the runner does when its capsule touches something, its effects and its character model.
// The collision analysis, the effect spawner and the character set-up fill these in; until then the
// runner moves, jumps, rolls and changes lanes without reacting to what it touches.
#include "runner/Controller.h"

#include "platform/physics/Collider.h"
#include "world/Coin.h"
#include "world/TrackObject.h"

namespace canopy {

namespace {
// A touched single coin is collected; its object is the touched collider's parent.
void pickUpCoin(Collider* collider) {
    GameObject* item = collider->gameObject()->parent();
    const TrackObject* to = item ? item->getComponent<TrackObject>() : nullptr;
    if (to && to->objectType == ObjectType::PointsSingle)
        if (Coin* coin = item->getComponent<Coin>()) coin->pickUp();
}
} // namespace

void Controller::OnCharacterColliderEnterTrigger(Collider* collider) {
    // The collision analysis classifies the contact here: pick-ups, low passages, obstacle hits.
    // Coins: a touched single coin is picked up.
    if (!isGameOver && collider && collider->tag() == "powerup") pickUpCoin(collider);
}

void Controller::OnCharacterColliderExit(Collider* /*collider*/) {
    // The collision analysis restores the camera height when a low passage is left.
}

void Controller::checkoff() {
    // The run watchdog (stuck for too long, or fallen off the world) goes here; it runs every second.
}

void Controller::doAnEffect(EffetcType /*effetc*/) {
    // Effects are spawned under effetcsRoot once the effect templates are wired in.
}

void Controller::setCharacter(GameObject* /*cloneCharacter*/) {
    // Replacing the character model (and re-subscribing to its trigger relay) goes here.
}

} // namespace canopy
