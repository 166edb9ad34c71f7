// What the runner does when its capsule touches something, its effects and its character model.
// The collision analysis, the effect spawner and the character set-up fill these in; until then the
// runner moves, jumps, rolls and changes lanes without reacting to what it touches.
#include "runner/Controller.h"

namespace canopy {

void Controller::OnCharacterColliderEnterTrigger(Collider* /*collider*/) {
    // The collision analysis classifies the contact here: pick-ups, low passages, obstacle hits.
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
