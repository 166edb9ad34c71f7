#pragma once
#include "platform/physics/Collider.h"

namespace canopy {

class CapsuleCollider : public Collider {
    CANOPY_COMPONENT(CapsuleCollider)
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}

    float radius = 0.5f;
    float height = 2.f;  // end to end, caps included; below 2 x radius the capsule is a sphere
    int direction = 1;   // the axis it lies along: 0 = x, 1 = y, 2 = z

    LocalShape localShape() const override;
};

} // namespace canopy
