#pragma once
#include "platform/physics/Collider.h"

namespace canopy {

class BoxCollider : public Collider {
    CANOPY_COMPONENT(BoxCollider)
public:
    BoxCollider() : Collider(Shape::Box) {}

    glm::vec3 size{1.f}; // full edge lengths, in the object's local space

    LocalShape localShape() const override;
};

} // namespace canopy
