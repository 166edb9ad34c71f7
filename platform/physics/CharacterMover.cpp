#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/CapsuleBox.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Time.h"

namespace canopy {

using namespace physics_detail;

CANOPY_REGISTER(CharacterMover, Collider) {
    t.field("height", &CharacterMover::height);
    t.field("radius", &CharacterMover::radius);
    t.field("slopeLimit", &CharacterMover::slopeLimit);
    t.field("stepOffset", &CharacterMover::stepOffset);
    t.field("skinWidth", &CharacterMover::skinWidth);
}

namespace {

constexpr int kSlideRounds = 4;
constexpr float kMinMove = 1e-6f;
constexpr float kBackOff = 1e-4f; // stop this much before the contact the sweep reports
constexpr int kDepenetrationRounds = 4;
constexpr float kDownwardPush = 0.7f; // a push out pointing down more steeply than this is not taken

bool blocks(const btCollisionObject* o, const GameObject* self) {
    const Collider* c = colliderOf(o);
    if (!c || c->isDestroyed()) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false; // a trigger
    const GameObject* g = c->gameObject();
    return g != self && !g->isChildOf(self);
}

// A sweep that grazes the edge where two boxes meet (ground tiles laid end to end or side by side)
// reports a normal a degree or two off the faces', which would lift the mover or hold it back at
// every joint. Against a box, a normal within a few degrees of one of its face normals is that face's.
glm::vec3 trueNormal(const btCollisionObject* o, const glm::vec3& n) {
    const Collider* c = colliderOf(o);
    if (!c || c->shape() != Collider::Shape::Box) return n;
    constexpr float kSnapCos = 0.9962f; // 5 degrees
    const btMatrix3x3& basis = o->getWorldTransform().getBasis();
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis = glm::normalize(toGlm(basis.getColumn(i)));
        const float d = glm::dot(n, axis);
        if (d >= kSnapCos) return axis;
        if (d <= -kSnapCos) return -axis;
    }
    return n;
}

// Closest solid surface the swept capsule runs into. Surfaces it moves along or away from (a floor
// under a sideways move, a wall it is sliding off) do not stop it.
struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
    const GameObject* self;
    btVector3 dir;
    SweepHit(const GameObject* s, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return blocks(static_cast<const btCollisionObject*>(p->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 raw = normalInWorldSpace
                                  ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 n = toBt(trueNormal(r.m_hitCollisionObject, glm::normalize(toGlm(raw))));
        if (n.dot(dir) > btScalar(-1e-5)) return m_closestHitFraction;
        r.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
};

// Deepest penetration of the capsule into a solid, as a push out of it.
struct Penetration : btCollisionWorld::ContactResultCallback {
    const GameObject* self;
    const btCollisionObject* probe;
    btScalar deepest = 0;
    btVector3 push{0, 0, 0};
    Penetration(const GameObject* s, const btCollisionObject* p) : self(s), probe(p) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return blocks(static_cast<const btCollisionObject*>(p->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        // The normal points from the second object to the first.
        const btVector3 out = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Never pushed down out of something: whatever came down on the capsule, or ran into it low
        // (a train's underside), the way out downward leads through the ground it stands on.
        if (out.y() < btScalar(-kDownwardPush)) return 0;
        if (d < deepest) {
            deepest = d;
            push = out;
        }
        return 0;
    }
};

// Whether the probe stands clear of every solid it could be pushed out of: all of them boxes, none
// nearer than touching by the exact distance. Then the contact test has nothing to find (Bullet's
// distances agree with the exact ones far within the back-off), and is not asked.
struct ClearOfSolids : btBroadphaseAabbCallback {
    const GameObject* self;
    const btCapsuleShape& shape;
    const btTransform& at;
    bool clear = true;
    ClearOfSolids(const GameObject* s, const btCapsuleShape& c, const btTransform& t) : self(s), shape(c), at(t) {}
    bool process(const btBroadphaseProxy* p) override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!clear || !blocks(o, self)) return true;
        const btCollisionShape* s = o->getCollisionShape();
        clear = s->getShapeType() == BOX_SHAPE_PROXYTYPE &&
                capsuleBoxDistance(shape, at, *static_cast<const btBoxShape*>(s), o->getWorldTransform()) >= 0.0;
        return true;
    }
};

bool standsClear(btCollisionWorld& world, const btCapsuleShape& shape, const btTransform& at, const GameObject* self) {
    btVector3 lo, hi;
    shape.getAabb(at, lo, hi);
    ClearOfSolids near(self, shape, at);
    world.getBroadphase()->aabbTest(lo, hi, near);
    return near.clear;
}

// Whether a level sweep of the capsule can meet nothing it would stop at: every solid near the way is
// a box lying straight (not turned) under it, the capsule's centre above the inside of the box's top
// face (a millimetre in from its edges) from start to end, and its lowest point not lower than a
// millimetre into that face. The surface it could touch is then that face, whose normal (straight up)
// lies along the move: the sweep lets such a hit pass (SweepHit), so it would report none.
struct LevelOverBoxes : btBroadphaseAabbCallback {
    static constexpr btScalar kInside = btScalar(1e-3), kSink = btScalar(1e-3);
    const GameObject* self;
    btVector3 from, to;
    btScalar bottom;
    bool provable = true;
    LevelOverBoxes(const GameObject* s, const btVector3& f, const btVector3& t, btScalar b)
        : self(s), from(f), to(t), bottom(b) {}
    bool process(const btBroadphaseProxy* p) override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (!provable || !blocks(o, self)) return true;
        const btCollisionShape* s = o->getCollisionShape();
        const btTransform& t = o->getWorldTransform();
        if (s->getShapeType() != BOX_SHAPE_PROXYTYPE || !(t.getBasis() == btMatrix3x3::getIdentity())) {
            provable = false;
            return true;
        }
        const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        const btVector3& c = t.getOrigin();
        const auto over = [&](const btVector3& q) {
            return q.x() > c.x() - h.x() + kInside && q.x() < c.x() + h.x() - kInside &&
                   q.z() > c.z() - h.z() + kInside && q.z() < c.z() + h.z() - kInside;
        };
        provable = over(from) && over(to) && bottom >= c.y() + h.y() - kSink;
        return true;
    }
};

bool finitePoint(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btTransform at(const glm::vec3& p) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(toBt(p));
    return t;
}

// The solids near a level move, asked of the broadphase over the box the capsule sweeps (and a
// tenth more all round: farther than that no sweep reports a hit).
bool levelOverBoxes(btCollisionWorld& world, const btCapsuleShape& shape, const glm::vec3& pos, const glm::vec3& move,
                    const GameObject* self) {
    btVector3 lo, hi, lo2, hi2;
    shape.getAabb(at(pos), lo, hi);
    shape.getAabb(at(pos + move), lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    const btVector3 more(btScalar(0.1), btScalar(0.1), btScalar(0.1));
    const btScalar bottom = btScalar(pos.y) - shape.getHalfHeight() - shape.getRadius();
    LevelOverBoxes near(self, toBt(pos), toBt(pos + move), bottom);
    world.getBroadphase()->aabbTest(lo - more, hi + more, near);
    return near.provable;
}

} // namespace

// The query capsule is the body grown by the skin: where it touches, the body keeps the skin's gap.
struct CharacterMover::Query {
    ResizableCapsule shape;
    btCollisionObject probe;
    Query() { probe.setCollisionShape(&shape); }
};

CharacterMover::CharacterMover() : Collider(Shape::Capsule), query_(std::make_unique<Query>()) {
    Access::body(*this).solidOnly = true;
}

CharacterMover::~CharacterMover() = default;

Collider::LocalShape CharacterMover::localShape() const {
    LocalShape s;
    s.shape = Shape::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = 1;
    s.upright = true;
    return s;
}

void CharacterMover::onEnable() {
    // First a moving body, so that its own collider enters the world as a moving one.
    PhysicsWorld::get().addMover(this);
    Collider::onEnable();
}

void CharacterMover::onDisable() {
    Collider::onDisable();
    PhysicsWorld::get().removeMover(this);
}

CollisionFlags CharacterMover::move(glm::vec3 motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    const bool badSkin = !std::isfinite(skinWidth) || skinWidth < 0.f;
    if (!finitePoint(motion) || badSkin) {
        if (!reportedBadMove_) {
            reportedBadMove_ = true;
            const char* problem = badSkin ? "skinWidth must be a finite number >= 0 (0.02 is used)"
                                          : "move() was given a non-finite displacement (ignored)";
            logLine("CharacterMover on \"", objectPath(gameObject()), "\": ", problem);
        }
        if (!finitePoint(motion)) return CollisionFlags::None;
    }
    PhysicsWorld& physics = PhysicsWorld::get();
    physics.syncTransforms();
    btCollisionWorld& world = bulletWorld();
    const GameObject* self = gameObject();

    const WorldShape w = worldShapeOf(*this);
    const float skin = badSkin ? 0.02f : std::max(skinWidth, 1e-3f);
    Query& q = *query_;
    q.shape.set(w.radius + skin, w.halfSegment, 1);
    const float slope = std::isfinite(slopeLimit) ? std::clamp(slopeLimit, 1.f, 89.f) : 45.f;
    const float groundCos = std::cos(glm::radians(slope));

    const glm::vec3 start = w.center;
    glm::vec3 pos = start;

    // The usual case: the last move stopped short of the ground, nothing to push out of.
    const bool clear = standsClear(world, q.shape, at(pos), self);
    for (int round = 0; !clear && round < kDepenetrationRounds; ++round) {
        q.probe.setWorldTransform(at(pos));
        Penetration pen(self, &q.probe);
        world.contactTest(&q.probe, pen);
        if (pen.deepest >= btScalar(-kBackOff)) break;
        pos += toGlm(pen.push) * (float(-pen.deepest) + kBackOff);
    }

    CollisionFlags flags = CollisionFlags::None;
    glm::vec3 remaining = motion;
    for (int round = 0; round < kSlideRounds; ++round) {
        const float len = glm::length(remaining);
        if (len < kMinMove) break;
        const glm::vec3 dir = remaining / len;
        if (remaining.y == 0.f && !checkEverySweep && levelOverBoxes(world, q.shape, pos, remaining, self)) {
            pos += remaining;
            break;
        }
        SweepHit hit(self, toBt(pos), toBt(pos + remaining));
        world.convexSweepTest(&q.shape, at(pos), at(pos + remaining), hit);
        if (!hit.hasHit()) {
            pos += remaining;
            break;
        }
        const float travel = std::max(0.f, float(hit.m_closestHitFraction) * len - kBackOff);
        pos += dir * travel;
        const glm::vec3 n = glm::normalize(toGlm(hit.m_hitNormalWorld));
        if (n.y >= groundCos) flags = flags | CollisionFlags::Below;
        else if (n.y <= -groundCos) flags = flags | CollisionFlags::Above;
        else flags = flags | CollisionFlags::Sides;
        // Slide: drop the part of what is left that goes into the surface.
        remaining = dir * (len - travel);
        const float into = glm::dot(remaining, n);
        if (into < 0.f) remaining -= n * into;
    }

    bool grounded = any(flags & CollisionFlags::Below);
    if (!grounded && motion.y <= 0.f) {
        // A capsule pushed out of the ground at the start of a move (a short, wide one sinks into it)
        // can end a few centimetres above it; within that reach it still stands on the ground.
        const glm::vec3 below = pos - glm::vec3(0.f, std::max(3.f * skin, 0.06f) + 1e-3f, 0.f);
        SweepHit hit(self, toBt(pos), toBt(below));
        world.convexSweepTest(&q.shape, at(pos), at(below), hit);
        grounded = hit.hasHit() && hit.m_hitNormalWorld.normalized().y() >= groundCos;
    }

    const glm::vec3 delta = pos - start;
    Transform& t = transform();
    t.setPosition(t.position() + delta);
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.f ? delta / dt : glm::vec3(0.f);
    flags_ = flags;
    grounded_ = grounded;
    return flags;
}

} // namespace canopy
