/*
 * Registers the sphere's radius as a loadable field and packs centre and radius, unscaled, into a
 * LocalShape.
 */
#include "platform/physics/SphereCollider.h"

namespace canopy {

CANOPY_REGISTER(SphereCollider, Collider) { t.field("radius", &SphereCollider::radius); }

Collider::LocalShape SphereCollider::localShape() const {
    LocalShape s;
    s.shape = Shape::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

} // namespace canopy
