#pragma once
// Rigid-body settings of an object. There are no dynamics: bodies move only where code puts them. What
// a Rigidbody does here is mark a moving body: a kinematic one makes the colliders of its object and of
// the object's children report trigger contacts against static colliders (see PhysicsWorld.h). A
// non-kinematic one only holds its settings.
#include "platform/core/Component.h"

namespace canopy {

class Rigidbody : public Component {
    CANOPY_COMPONENT(Rigidbody)
public:
    enum class Interpolation : int { None = 0, Interpolate = 1, Extrapolate = 2 };
    enum class CollisionDetection : int {
        Discrete = 0,
        Continuous = 1,
        ContinuousDynamic = 2,
        ContinuousSpeculative = 3
    };

    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Interpolation interpolation = Interpolation::None;
    CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;

    void onEnable() override;
    void onDisable() override;
};

} // namespace canopy
