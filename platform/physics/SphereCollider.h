#pragma once
#include "platform/physics/Collider.h"

namespace canopy {

// Final, and its shape defined here: the physics step reads it at every step, without a virtual call.
class SphereCollider final : public Collider {
    CANOPY_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Shape::Sphere) {}

    float radius = 0.5f;

    LocalShape localShape() const final {
        LocalShape s;
        s.shape = Shape::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};

} // namespace canopy
