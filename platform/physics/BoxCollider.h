#pragma once
#include "platform/physics/Collider.h"

namespace canopy {

// Final, and its shape defined here: the physics step reads it at every step, without a virtual call.
class BoxCollider final : public Collider {
    CANOPY_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Shape::Box) {}

    glm::vec3 size{1.f}; // full edge lengths, in the object's local space

    LocalShape localShape() const final {
        LocalShape s;
        s.shape = Shape::Box;
        s.center = center;
        s.halfSize = size * 0.5f;
        return s;
    }
};

} // namespace canopy
