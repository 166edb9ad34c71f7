/*
 * Calls staticType() on the physics component classes purely for its side effect; the results are
 * discarded.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace canopy {

void registerPhysicsTypes() {
    // PhysicsWorld tests components against this type with isA to find an object's colliders.
    Collider::staticType();
    BoxCollider::staticType();
    CapsuleCollider::staticType();
    SphereCollider::staticType();
    CharacterMover::staticType();
    Rigidbody::staticType();
}

} // namespace canopy
