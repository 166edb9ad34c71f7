#pragma once
// Shared by the physics module's own .cpp files; not for game code. Holds everything that touches
// Bullet types: the per-collider Bullet object, the resizable shapes and the world-space geometry.
#include <cstdint>

// Bullet's btBoxShape::getPlane trips g++'s -Wmaybe-uninitialized once it is inlined into our shape
// classes (a false alarm, in Bullet's own header).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

namespace canopy::physics_detail {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Bullet fixes a shape's size at construction and offers only scaling afterwards, which distorts
// capsules and eats into thin boxes through the margin. These set the size directly, so a collider
// can change size (the runner's roll) without allocating a new shape.
class ResizableBox : public btBoxShape {
public:
    ResizableBox() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void setHalfExtents(const btVector3& h) {
        // The margin lies inside a box and rounds its edges by as much: a millimetre keeps the corners
        // true (the other shape's margin keeps the narrowphase robust), less on the thinnest boxes.
        const btScalar m = btMin(btScalar(1e-3), h.minAxis() * btScalar(0.5));
        m_collisionMargin = m;
        m_localScaling.setValue(1, 1, 1);
        m_implicitShapeDimensions = h - btVector3(m, m, m);
    }
};

class ResizableCapsule : public btCapsuleShape {
public:
    ResizableCapsule() { set(0.5f, 0.5f, 1); }
    // halfSegment: half the distance between the centres of the two caps.
    void set(btScalar radius, btScalar halfSegment, int axis) {
        m_upAxis = axis;
        btVector3 d(radius, radius, radius);
        d[axis] = halfSegment;
        m_implicitShapeDimensions = d;
        m_collisionMargin = radius; // a capsule is all margin
        m_localScaling.setValue(1, 1, 1);
    }
};

// A collider's shape placed in the world.
struct WorldShape {
    Collider::Shape shape = Collider::Shape::Box;
    glm::vec3 center{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 halfSize{0.f}; // box, along its own axes
    float radius = 0.f;      // capsule, sphere
    float halfSegment = 0.f; // capsule
    int axis = 1;
};

// From the collider's fields and its object's transform now. Sizes are made positive and kept above
// a small minimum (Bullet misbehaves on degenerate shapes).
WorldShape worldShapeOf(const Collider& c);
// Same as Collider::bounds(); with the matrix already at hand.
Bounds worldBounds(const Collider::LocalShape& s, const glm::mat4& localToWorld);

// Broadphase groups. A pair can only report when one side is a trigger and one side moves, so the
// broadphase never even pairs static-static or solid-solid objects: no narrowphase is spent on them.
enum Group : int {
    StaticSolid = 1,
    StaticTrigger = 2,
    MovingSolid = 4,
    MovingTrigger = 8,
};
inline int groupFor(bool moving, bool trigger) {
    return moving ? (trigger ? MovingTrigger : MovingSolid) : (trigger ? StaticTrigger : StaticSolid);
}
inline int maskFor(int group) {
    switch (group) {
    case StaticSolid: return MovingTrigger;
    case StaticTrigger: return MovingSolid | MovingTrigger;
    case MovingSolid: return StaticTrigger | MovingTrigger;
    default: return StaticSolid | StaticTrigger | MovingSolid | MovingTrigger;
    }
}

struct ColliderBody {
    btCollisionObject object;
    ResizableBox box;
    ResizableCapsule capsule;
    btSphereShape sphere{0.5f};

    std::uint32_t serial = 0;  // creation order: a stable key for pairs and sorting
    int index = -1;            // place in the world's collider list; -1 = not in the world
    int group = 0;
    bool synced = false;       // the cached values below describe the Bullet object
    bool trigger = false;
    bool moving = false;
    bool solidOnly = false;    // the mover: never a trigger, whatever isTrigger says
    bool reportedBadShape = false;
    bool queued = false;       // on the world's list of colliders whose object moved
    glm::mat4 matrix{0.f};
    glm::vec4 dims{-1.f};      // world sizes the Bullet shape was last given
    Collider::LocalShape local;
};

struct Access {
    static ColliderBody& body(const Collider& c) { return *c.body_; }
};

inline Collider* colliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

// The Bullet world behind PhysicsWorld (recreated on engine reset: do not keep the reference).
btCollisionWorld& bulletWorld();

} // namespace canopy::physics_detail
