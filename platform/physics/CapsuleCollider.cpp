/*
 * Registers the capsule's three fields and copies them as they stand into a LocalShape; the
 * scaling and the clamping of the axis happen in Collider.cpp.
 */
#include "platform/physics/CapsuleCollider.h"

namespace canopy {

CANOPY_REGISTER(CapsuleCollider, Collider) {
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

Collider::LocalShape CapsuleCollider::localShape() const {
    LocalShape s;
    s.shape = Shape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

} // namespace canopy
