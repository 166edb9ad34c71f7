/*
 * Registers the box's size field and describes the box by half edges: size 2 gives 1.
 */
#include "platform/physics/BoxCollider.h"

namespace canopy {

CANOPY_REGISTER(BoxCollider, Collider) { t.field("size", &BoxCollider::size); }

Collider::LocalShape BoxCollider::localShape() const {
    LocalShape s;
    s.shape = Shape::Box;
    s.center = center;
    s.halfSize = size * 0.5f;
    return s;
}

} // namespace canopy
