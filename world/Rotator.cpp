/*
 * Turns an object and bobs it up and down in fixed physics steps, each motion working without the
 * other. Objects that do neither, or that are unseen, are skipped, so their bob phase stands still
 * meanwhile.
 */
#include "world/Rotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/time/Time.h"

namespace canopy {

CANOPY_REGISTER(Rotator, Component) {
    t.field("Rotate_X", &Rotator::Rotate_X);
    t.field("Rotate_Y", &Rotator::Rotate_Y);
    t.field("Rotate_Z", &Rotator::Rotate_Z);
    t.field("Bob_Height", &Rotator::Bob_Height);
    t.field("Bob_Speed", &Rotator::Bob_Speed);
}

void Rotator::fixedUpdate() {
    const bool bobs = Bob_Height != 0.f && Bob_Speed != 0.f;
    if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f && !bobs) return;
    if (unseen_.unseen(gameObject())) return;
    const float dt = Time::fixedDeltaTime();
    if (bobs) {
        // The resting height is taken once, so the offsets never add up.
        if (std::isnan(bobBase_)) bobBase_ = transform().localPosition.get().y;
        // The phase counts cycles and wraps at 1: speed 0.5 with a 0.02 s step adds 0.01, a full
        // bob in 100 steps.
        bobPhase_ = std::fmod(bobPhase_ + Bob_Speed * dt, 1.f);
        glm::vec3 p = transform().localPosition;
        p.y = bobBase_ + Bob_Height * std::sin(6.2831853f * bobPhase_);
        transform().localPosition = p;
    }
    if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f) return;
    // The step's turn only changes with the speeds or the step length: build it once for them.
    if (Rotate_X != cachedX_ || Rotate_Y != cachedY_ || Rotate_Z != cachedZ_ || dt != cachedDt_) {
        cachedX_ = Rotate_X;
        cachedY_ = Rotate_Y;
        cachedZ_ = Rotate_Z;
        cachedDt_ = dt;
        cachedTurn_ = glm::quat(glm::radians(glm::vec3(Rotate_X, Rotate_Y, Rotate_Z) * dt));
    }
    // Multiplying on the right turns about the object's own axes; normalizing stops rounding
    // errors building up.
    transform().localRotation = glm::normalize(transform().localRotation * cachedTurn_);
}

} // namespace canopy
