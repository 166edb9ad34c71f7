#pragma once
// Base of every collider: a shape placed by its object's transform, solid or a trigger.
//
// A collider is in the collision world exactly while it is active and enabled (onEnable/onDisable), so
// the thousands of pooled, inactive track objects cost the physics step nothing. Its tag and name are
// its object's. Leaving the world (disable, deactivation, destruction) ends its trigger contacts at
// once, with an exit to both sides (see PhysicsWorld.h).
//
// Geometry is read from the fields on every use: changing size, radius, height or center takes effect
// for bounds() at once, and for the collision world at the next physics step; for the colliders of a
// moving body (the runner's roll), for a collider just added and for one whose object moved, also at
// the next query or move.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"

namespace canopy {

namespace physics_detail {
struct ColliderBody;
struct Access;
} // namespace physics_detail

class Collider : public Component {
    CANOPY_COMPONENT(Collider)
public:
    enum class Shape : std::uint8_t { Box, Capsule, Sphere };

    // The shape in its object's space, before the object's scale.
    struct LocalShape {
        Shape shape = Shape::Box;
        glm::vec3 center{0.f};
        glm::vec3 halfSize{0.5f}; // box
        float radius = 0.5f;      // capsule, sphere
        float height = 2.f;       // capsule, end to end with its caps
        int axis = 1;             // capsule: 0 = x, 1 = y, 2 = z
        bool upright = false;     // capsule kept along world y whatever the object's rotation
        bool operator==(const LocalShape&) const = default;
    };

    bool isTrigger = false;
    glm::vec3 center{0.f}; // offset from the object's origin, in its local space

    ~Collider() override;

    virtual LocalShape localShape() const = 0;
    Shape shape() const { return shape_; }

    // World-space box around the collider as it stands now; valid at any time, also between physics
    // steps and while the collider is out of the world.
    Bounds bounds() const;
    const std::string& tag() const;
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider(Shape s);

private:
    friend struct physics_detail::Access;
    Shape shape_;
    std::unique_ptr<physics_detail::ColliderBody> body_;
};

} // namespace canopy
