/*
 * Registers BoxCollider, with Collider as base, listing its edge lengths as "size".
 */
#include "platform/physics/BoxCollider.h"

namespace canopy {

CANOPY_REGISTER(BoxCollider, Collider) { t.field("size", &BoxCollider::size); }

} // namespace canopy
