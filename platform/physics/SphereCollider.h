/*
 * A collider fixed to the sphere shape at construction, with a radius in local units.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace canopy {

class SphereCollider : public Collider {
    CANOPY_COMPONENT(SphereCollider)
public:
    SphereCollider() : Collider(Shape::Sphere) {}

    float radius = 0.5f;

    LocalShape localShape() const override;
};

} // namespace canopy
