/*
 * Registers SphereCollider under its base Collider, with radius as its own field.
 */
#include "platform/physics/SphereCollider.h"

namespace canopy {

CANOPY_REGISTER(SphereCollider, Collider) { t.field("radius", &SphereCollider::radius); }

} // namespace canopy
