/*
 * Turns a collider's local shape and its object's transform into world-space geometry, and ties
 * the collider to the collision world. The constructor points the Bullet object at one of the
 * shapes held in the body, enabling and disabling add and remove it, and a body index of 0 or more
 * means it is in the world. worldBounds and worldShapeOf share the same size helpers, and read no
 * cached geometry.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace canopy {

using namespace physics_detail;

CANOPY_REGISTER(Collider, Component) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

namespace {
// Handed out in construction order; ray hits at equal distance are sorted by it.
std::uint32_t nextSerial = 1;

// Floor for the sizes from worldShapeOf, so a zero scale or size still gives a shape with some
// extent. worldBounds does not apply it.
constexpr float kMinSize = 1e-4f;

// A negative size counts by its magnitude, NaN or infinity as zero.
float finiteAbs(float v) { return std::isfinite(v) ? std::abs(v) : 0.f; }

// Scale along each local axis. Lengths are never negative, so a mirrored object gets the same
// sizes as an unmirrored one.
glm::vec3 columnLengths(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// A capsule's radius grows with the larger of the two scales across its axis, its length with the
// scale along it; shorter than its two caps it is a sphere.
void capsuleSize(const Collider::LocalShape& s, const glm::vec3& scale, int axis, float& radius, float& halfSegment) {
    // Radius 0.5, height 2, axis y, scale (1, 2, 3): the radius becomes 0.5 x 3 = 1.5 and the half
    // segment 2 x 2 x 0.5 - 1.5 = 0.5.
    radius = finiteAbs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    halfSegment = std::max(finiteAbs(s.height) * scale[axis] * 0.5f - radius, 0.f);
}

// Clamped because the result indexes the scale and the matrix columns.
int capsuleAxis(const Collider::LocalShape& s) { return s.upright ? 1 : std::clamp(s.axis, 0, 2); }
} // namespace

Collider::Collider(Shape s) : shape_(s), body_(std::make_unique<ColliderBody>()) {
    body_->serial = nextSerial++;
    body_->object.setUserPointer(this);
    switch (s) {
    case Shape::Box: body_->object.setCollisionShape(&body_->box); break;
    case Shape::Capsule: body_->object.setCollisionShape(&body_->capsule); break;
    case Shape::Sphere: body_->object.setCollisionShape(&body_->sphere); break;
    }
}

Collider::~Collider() {
    // A collider destroyed while still in the world is withdrawn here; the world is asked for only
    // while it is alive.
    if (body_->index >= 0 && PhysicsWorld::alive()) PhysicsWorld::get().forgetCollider(this);
}

const std::string& Collider::tag() const { return gameObject()->tag; }

bool Collider::inWorld() const { return body_->index >= 0; }

Bounds Collider::bounds() const { return worldBounds(localShape(), transform().localToWorld()); }

void Collider::onEnable() { PhysicsWorld::get().addCollider(this); }

void Collider::onDisable() { PhysicsWorld::get().removeCollider(this); }

namespace physics_detail {

Bounds worldBounds(const Collider::LocalShape& s, const glm::mat4& m) {
    const glm::vec3 c(m * glm::vec4(s.center, 1.f));
    const glm::vec3 scale = columnLengths(m);
    glm::vec3 e(0.f);
    switch (s.shape) {
    case Collider::Shape::Box: {
        // Exact for any linear part, shear included: each local half axis spreads over the world axes.
        const glm::vec3 h(finiteAbs(s.halfSize.x), finiteAbs(s.halfSize.y), finiteAbs(s.halfSize.z));
        // A box of half size 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and
        // z, and 1 along y.
        e = glm::abs(glm::vec3(m[0])) * h.x + glm::abs(glm::vec3(m[1])) * h.y + glm::abs(glm::vec3(m[2])) * h.z;
        break;
    }
    case Collider::Shape::Capsule: {
        const int a = capsuleAxis(s);
        float r, hs;
        capsuleSize(s, scale, a, r, hs);
        glm::vec3 dir(0.f);
        // With a zero scale along the axis the direction stays zero, which avoids dividing by it;
        // the radius alone then gives the extents.
        if (s.upright) dir[1] = 1.f;
        else if (scale[a] > 0.f) dir = glm::vec3(m[a]) / scale[a];
        e = glm::abs(dir) * hs + glm::vec3(r);
        break;
    }
    case Collider::Shape::Sphere: {
        const float r = finiteAbs(s.radius) * std::max({scale.x, scale.y, scale.z});
        e = glm::vec3(r);
        break;
    }
    }
    return Bounds::fromCenterExtents(c, e);
}

WorldShape worldShapeOf(const Collider& col) {
    const Collider::LocalShape s = col.localShape();
    const glm::mat4 m = col.transform().localToWorld();
    const glm::vec3 scale = columnLengths(m);
    WorldShape w;
    w.shape = s.shape;
    w.center = glm::vec3(m * glm::vec4(s.center, 1.f));
    if (!s.upright) w.rotation = col.transform().rotation();
    switch (s.shape) {
    case Collider::Shape::Box: {
        const glm::vec3 h(finiteAbs(s.halfSize.x), finiteAbs(s.halfSize.y), finiteAbs(s.halfSize.z));
        w.halfSize = glm::max(h * scale, glm::vec3(kMinSize));
        break;
    }
    case Collider::Shape::Capsule:
        w.axis = capsuleAxis(s);
        capsuleSize(s, scale, w.axis, w.radius, w.halfSegment);
        // Raised after the half segment is worked out, so the floor does not shorten the segment.
        w.radius = std::max(w.radius, kMinSize);
        break;
    case Collider::Shape::Sphere:
        w.radius = std::max(finiteAbs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinSize);
        break;
    }
    return w;
}

} // namespace physics_detail
} // namespace canopy
