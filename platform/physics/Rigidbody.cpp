/*
 * Exposes a body's settings to scene files under the names given here, and keeps PhysicsWorld's
 * set of bodies matched to the components that are enabled.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

namespace canopy {

CANOPY_REGISTER(Rigidbody, Component) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("interpolation", &Rigidbody::interpolation);
    t.field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

// PhysicsWorld is handed this very pointer, so onDisable() must follow to withdraw it.
void Rigidbody::onEnable() { PhysicsWorld::get().addBody(this); }

void Rigidbody::onDisable() { PhysicsWorld::get().removeBody(this); }

} // namespace canopy
