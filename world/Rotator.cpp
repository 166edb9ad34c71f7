#include "world/Rotator.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/time/Time.h"

namespace canopy {

CANOPY_REGISTER(Rotator, Component) {
    t.field("Rotate_X", &Rotator::Rotate_X);
    t.field("Rotate_Y", &Rotator::Rotate_Y);
    t.field("Rotate_Z", &Rotator::Rotate_Z);
}

void Rotator::fixedUpdate() {
    if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f) return;
    if (unseen_.unseen(gameObject())) return;
    const float dt = Time::fixedDeltaTime();
    // The step's turn only changes with the speeds or the step length: build it once for them.
    if (Rotate_X != cachedX_ || Rotate_Y != cachedY_ || Rotate_Z != cachedZ_ || dt != cachedDt_) {
        cachedX_ = Rotate_X;
        cachedY_ = Rotate_Y;
        cachedZ_ = Rotate_Z;
        cachedDt_ = dt;
        cachedTurn_ = glm::quat(glm::radians(glm::vec3(Rotate_X, Rotate_Y, Rotate_Z) * dt));
    }
    transform().localRotation = glm::normalize(transform().localRotation * cachedTurn_);
}

} // namespace canopy
