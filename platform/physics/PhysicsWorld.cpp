#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleBox.h"
#include "platform/physics/SphereCollider.h"

namespace canopy {

using namespace physics_detail;

namespace {
bool worldAlive = false;

// Shapes closer than this count as touching.
constexpr btScalar kTouchDistance = btScalar(1e-3);

// Room for a whole track's worth of active objects and contacts; growing past it still works.
constexpr std::size_t kReserveColliders = 4096;
constexpr std::size_t kReserveContacts = 1024;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const glm::mat4& m) {
    for (int i = 0; i < 4; ++i)
        if (!finite(glm::vec3(m[i])) || !std::isfinite(m[i][3])) return false;
    return true;
}

bool touching(const btPersistentManifold* m) {
    for (int i = 0; i < m->getNumContacts(); ++i)
        if (m->getContactPoint(i).getDistance() < kTouchDistance) return true;
    return false;
}

// What is wrong with a shape's fields, or an empty string.
std::string shapeProblem(const Collider::LocalShape& s) {
    auto bad = [](float v) { return !std::isfinite(v) || v < 0.f; };
    if (!finite(s.center)) return "center is not a finite vector; the object's origin is used";
    switch (s.shape) {
    case Collider::Shape::Box:
        if (bad(s.halfSize.x) || bad(s.halfSize.y) || bad(s.halfSize.z))
            return "size has a negative or non-finite component; its magnitude is used (non-finite as 0)";
        break;
    case Collider::Shape::Capsule:
        if (bad(s.radius) || bad(s.height))
            return "radius or height is negative or not finite; the magnitude is used (non-finite as 0)";
        if (!s.upright && (s.axis < 0 || s.axis > 2))
            return "direction must be 0 (x), 1 (y) or 2 (z); it is clamped to that range";
        break;
    case Collider::Shape::Sphere:
        if (bad(s.radius)) return "radius is negative or not finite; its magnitude is used (non-finite as 0)";
        break;
    }
    return {};
}

// Fills the Bullet world's internal arrays, tables and node lists once, so that the objects of a run
// coming and going reuse blocks instead of taking new ones (see BulletMemory.h).
void prewarm(btCollisionWorld& world) {
    constexpr int kSide = 4, kRows = 12;
    btBoxShape shape(btVector3(0.6f, 0.6f, 0.6f));
    std::vector<btCollisionObject> objects(kSide * kSide * kRows);
    for (int i = 0; i < int(objects.size()); ++i) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(btScalar(i % kSide), btScalar((i / kSide) % kSide), btScalar(i / (kSide * kSide))));
        objects[size_t(i)].setWorldTransform(t);
        objects[size_t(i)].setCollisionShape(&shape);
        world.addCollisionObject(&objects[size_t(i)], MovingTrigger, maskFor(MovingTrigger));
    }
    world.performDiscreteCollisionDetection();
    for (auto& o : objects) world.removeCollisionObject(&o);
}

// A collider never reports against its own object or one inside it (the runner's trigger capsule
// sits inside its mover): such pairs skip the narrowphase altogether instead of being computed
// every step and then dropped. Decided pair by pair, so a re-parented object is judged anew.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const Collider* a = colliderOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const Collider* b = colliderOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (a && b) {
        const GameObject* oa = a->gameObject();
        const GameObject* ob = b->gameObject();
        if (oa == ob || oa->isChildOf(ob) || ob->isChildOf(oa)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}
} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    TriggerTouch touch{dispatcher, config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    Impl() {
        dispatcher.setNearCallback(&nearCallback);
        world.setForceUpdateAllAabbs(false);
        world.getCollisionObjectArray().reserve(int(kReserveColliders));
        prewarm(world);
    }
};

btCollisionWorld& physics_detail::bulletWorld() { return PhysicsWorld::get().impl().world; }

PhysicsWorld& PhysicsWorld::get() {
    static PhysicsWorld w;
    return w;
}

bool PhysicsWorld::alive() { return worldAlive; }

PhysicsWorld::PhysicsWorld() {
    installBulletAllocator(); // before Bullet allocates anything
    impl_ = std::make_unique<Impl>();
    colliders_.reserve(kReserveColliders);
    queued_.reserve(kReserveColliders);
    moving_.reserve(64);
    kinematic_.reserve(64);
    bodies_.reserve(64);
    movers_.reserve(16);
    pairs_.reserve(kReserveContacts);
    entering_.reserve(kReserveContacts);
    queue_.reserve(kReserveContacts);
    worldAlive = true;
    Transform::setChangeHook(&PhysicsWorld::transformChanged);
}

PhysicsWorld::~PhysicsWorld() {
    clearAll(); // every object leaves the Bullet world before it is destroyed
    impl_.reset();
    worldAlive = false;
    Transform::setChangeHook(nullptr);
}

void PhysicsWorld::install() {
    Engine::get().addService(this);
    Transform::setChangeHook(&PhysicsWorld::transformChanged);
}

void PhysicsWorld::clearAll() {
    for (Collider* c : colliders_) {
        ColliderBody& b = Access::body(*c);
        impl_->world.removeCollisionObject(&b.object);
        b.index = -1;
        b.queued = false;
        c->transform().unwatch();
    }
    colliders_.clear();
    queued_.clear();
    moving_.clear();
    kinematic_.clear();
    bodies_.clear();
    movers_.clear();
    pairs_.clear();
    entering_.clear();
    queue_.clear();
}

void PhysicsWorld::engineReset() {
    // The scenes are torn down after this: their colliders' disable steps then find nothing to do.
    clearAll();
    impl_.reset();
    impl_ = std::make_unique<Impl>();
    step_ = 0;
    nextPairId_ = 1;
}

void PhysicsWorld::sceneUnloading(Scene& scene) {
    // The whole scene goes: no exits are delivered to objects that are about to disappear.
    for (size_t i = colliders_.size(); i-- > 0;) {
        Collider* c = colliders_[i];
        if (c->gameObject()->scene() == &scene) forgetCollider(c);
    }
    std::erase_if(bodies_, [&](Rigidbody* r) { return r->gameObject()->scene() == &scene; });
    std::erase_if(movers_, [&](CharacterMover* m) { return m->gameObject()->scene() == &scene; });
}

// Every object moved by the same exact amount: the collision world follows at once, so queries and
// contacts never see half a world.
void PhysicsWorld::originShifted(const glm::vec3&) { syncTransforms(); }

// ---- membership ----

void PhysicsWorld::addCollider(Collider* c) {
    ColliderBody& b = Access::body(*c);
    if (b.index >= 0) return;
    b.synced = false;
    c->transform().watch();
    syncCollider(c); // shape, placement, trigger and moving flags, while still outside the world
    b.group = groupFor(b.moving, b.trigger);
    impl_->world.addCollisionObject(&b.object, b.group, maskFor(b.group));
    b.index = int(colliders_.size());
    colliders_.push_back(c);
    if (b.moving) moving_.push_back(c);
    // Code that adds a collider usually sets its size next: read the fields again at the next sync.
    queue(c);
}

void PhysicsWorld::detach(Collider* c) {
    ColliderBody& b = Access::body(*c);
    if (b.index < 0) return;
    impl_->world.removeCollisionObject(&b.object);
    c->transform().unwatch();
    unqueue(c);
    if (b.moving) std::erase(moving_, c);
    Collider* last = colliders_.back();
    colliders_[size_t(b.index)] = last;
    Access::body(*last).index = b.index;
    colliders_.pop_back();
    b.index = -1;
}

void PhysicsWorld::removeCollider(Collider* c) {
    if (Access::body(*c).index < 0) return;
    detach(c);
    endContactsOf(c, true);
}

void PhysicsWorld::forgetCollider(Collider* c) {
    detach(c);
    endContactsOf(c, false);
    for (Event& e : queue_)
        if (e.a == c || e.b == c) e.a = e.b = nullptr;
}

void PhysicsWorld::addBody(Rigidbody* r) {
    if (std::find(bodies_.begin(), bodies_.end(), r) != bodies_.end()) return;
    bodies_.push_back(r);
    kinematic_.push_back(r->isKinematic);
    queueSubtree(r->gameObject());
}
void PhysicsWorld::removeBody(Rigidbody* r) {
    auto it = std::find(bodies_.begin(), bodies_.end(), r);
    if (it == bodies_.end()) return;
    kinematic_.erase(kinematic_.begin() + (it - bodies_.begin()));
    bodies_.erase(it);
    queueSubtree(r->gameObject());
}
void PhysicsWorld::addMover(CharacterMover* m) {
    if (std::find(movers_.begin(), movers_.end(), m) != movers_.end()) return;
    movers_.push_back(m);
    queueSubtree(m->gameObject());
}
void PhysicsWorld::removeMover(CharacterMover* m) {
    if (std::erase(movers_, m)) queueSubtree(m->gameObject());
}

// A body turned kinematic or back changes which colliders move.
void PhysicsWorld::checkBodies() {
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bool(kinematic_[i]) != bodies_[i]->isKinematic) {
            kinematic_[i] = bodies_[i]->isKinematic;
            queueSubtree(bodies_[i]->gameObject());
        }
}

// ---- watching ----

void PhysicsWorld::transformChanged(Transform& t) {
    if (!worldAlive) return;
    PhysicsWorld& w = get();
    for (auto& comp : t.gameObject()->components()) {
        if (!comp->type().isA(Collider::staticType())) continue;
        auto* c = static_cast<Collider*>(comp.get());
        if (Access::body(*c).index >= 0) w.queue(c);
    }
}

void PhysicsWorld::queue(Collider* c) {
    ColliderBody& b = Access::body(*c);
    if (b.queued) return;
    b.queued = true;
    queued_.push_back(c);
}

// A body or mover came or went: the colliders below it may have started or stopped moving.
void PhysicsWorld::queueSubtree(GameObject* o) {
    if (!o) return;
    for (auto& comp : o->components())
        if (comp->type().isA(Collider::staticType()) && Access::body(static_cast<Collider&>(*comp)).index >= 0)
            queue(static_cast<Collider*>(comp.get()));
    for (GameObject* ch : o->children()) queueSubtree(ch);
}

void PhysicsWorld::unqueue(Collider* c) {
    ColliderBody& b = Access::body(*c);
    if (!b.queued) return;
    b.queued = false;
    std::erase(queued_, c);
}

bool PhysicsWorld::isMoving(const Collider* c) const {
    for (const GameObject* o = c->gameObject(); o; o = o->parent()) {
        for (const CharacterMover* m : movers_)
            if (m->gameObject() == o) return true;
        for (const Rigidbody* r : bodies_)
            if (r->isKinematic && r->gameObject() == o) return true;
    }
    return false;
}

// ---- sync ----

void PhysicsWorld::syncCollider(Collider* c) {
    ColliderBody& b = Access::body(*c);
    const glm::mat4 m = c->transform().localToWorld();
    const Collider::LocalShape s = c->localShape();
    bool boundsChanged = false;
    if (!b.synced || m != b.matrix || !(s == b.local)) {
        if (!b.reportedBadShape && (!b.synced || !(s == b.local))) {
            const std::string problem = shapeProblem(s);
            if (!problem.empty()) {
                b.reportedBadShape = true;
                logLine(c->type().name, " on \"", objectPath(c->gameObject()), "\": ", problem);
            }
        }
        if (!finite(m)) {
            if (!b.reportedBadShape) {
                b.reportedBadShape = true;
                logLine(c->type().name, " on \"", objectPath(c->gameObject()),
                        "\": the object's transform is not finite; the collider stays where it was");
            }
        } else {
            const WorldShape w = worldShapeOf(*c);
            const glm::vec4 dims = w.shape == Collider::Shape::Box
                                       ? glm::vec4(w.halfSize, 0.f)
                                       : glm::vec4(w.radius, w.halfSegment, float(w.axis), 0.f);
            if (dims != b.dims) {
                b.dims = dims;
                switch (w.shape) {
                case Collider::Shape::Box: b.box.setHalfExtents(toBt(w.halfSize)); break;
                case Collider::Shape::Capsule: b.capsule.set(w.radius, w.halfSegment, w.axis); break;
                case Collider::Shape::Sphere: b.sphere.setUnscaledRadius(w.radius); break;
                }
            }
            btTransform t;
            t.setOrigin(toBt(finite(w.center) ? w.center : glm::vec3(m[3])));
            t.setRotation(btQuaternion(w.rotation.x, w.rotation.y, w.rotation.z, w.rotation.w));
            b.object.setWorldTransform(t);
            boundsChanged = true;
        }
        b.matrix = m;
        b.local = s;
    }
    const bool trigger = c->isTrigger && !b.solidOnly;
    if (!b.synced || trigger != b.trigger) {
        b.trigger = trigger;
        const int flags = b.object.getCollisionFlags();
        b.object.setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                           : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    const bool moving = isMoving(c);
    if (b.index >= 0 && moving != b.moving) {
        if (moving) moving_.push_back(c);
        else std::erase(moving_, c);
    }
    b.moving = moving;
    b.synced = true;
    if (b.index < 0) return;
    const int group = groupFor(b.moving, b.trigger);
    if (group != b.group) {
        // New broadphase filter: Bullet only takes it on (re)insertion. Touching pairs are found again
        // in the same step, so an unchanged contact neither exits nor re-enters.
        impl_->world.removeCollisionObject(&b.object);
        b.group = group;
        impl_->world.addCollisionObject(&b.object, group, maskFor(group));
    } else if (boundsChanged) {
        impl_->world.updateSingleAabb(&b.object);
    }
}

void PhysicsWorld::syncTransforms() {
    for (Collider* c : queued_) {
        Access::body(*c).queued = false;
        syncCollider(c);
    }
    queued_.clear();
    // The runner's roll resizes its colliders between moves; moving bodies are few.
    for (size_t i = 0; i < moving_.size(); ++i) {
        Collider* c = moving_[i];
        const ColliderBody& b = Access::body(*c);
        if ((c->isTrigger && !b.solidOnly) != b.trigger || !(c->localShape() == b.local)) syncCollider(c);
    }
}

// ---- the step ----

namespace {
// Whether the collider's fields still give the shape last taken. Boxes and balls, most of the
// colliders (coins, track objects), are read without a virtual call.
bool sameShape(const Collider& c, const Collider::LocalShape& last) {
    switch (c.shape()) {
    case Collider::Shape::Box: return static_cast<const BoxCollider&>(c).BoxCollider::localShape() == last;
    case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).SphereCollider::localShape() == last;
    default: return c.localShape() == last;
    }
}
} // namespace

void PhysicsWorld::physicsStep(float) {
    ++step_;
    checkBodies();
    syncTransforms();
    // The fields of every collider. Colliders and their bodies lie all over the heap: the ones a few
    // places ahead are fetched while this one is read.
    const size_t count = colliders_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(colliders_[i + 8]);
        if (i + 4 < count) __builtin_prefetch(&Access::body(*colliders_[i + 4]));
        Collider* c = colliders_[i];
        const ColliderBody& b = Access::body(*c);
        if ((c->isTrigger && !b.solidOnly) != b.trigger || !sameShape(*c, b.local)) syncCollider(c);
    }
    btCollisionWorld& world = impl_->world;
    world.computeOverlappingPairs();
    // Bullet keeps contact points from step to step (for a solver we do not have) and lets them linger
    // until they drift apart; a resized shape leaves them behind altogether. Starting each step
    // empty, the manifolds hold exactly what the narrowphase finds now.
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
        impl_->dispatcher.getManifoldByIndexInternal(i)->clearManifold();
    impl_->dispatcher.dispatchAllCollisionPairs(impl_->broadphase.getOverlappingPairCache(), world.getDispatchInfo(),
                                                &impl_->dispatcher);

    entering_.clear();
    const int n = impl_->dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
        if (!touching(m)) continue;
        Collider* a = colliderOf(m->getBody0());
        Collider* b = colliderOf(m->getBody1());
        if (!a || !b || a->isDestroyed() || b->isDestroyed()) continue;
        const ColliderBody& ba = Access::body(*a);
        const ColliderBody& bb = Access::body(*b);
        if (!(ba.trigger || bb.trigger) || !(ba.moving || bb.moving)) continue;
        const GameObject* oa = a->gameObject();
        const GameObject* ob = b->gameObject();
        if (oa == ob || oa->isChildOf(ob) || ob->isChildOf(oa)) continue;
        if (bb.serial < ba.serial) std::swap(a, b);
        Pair* found = nullptr;
        for (Pair& p : pairs_)
            if (p.a == a && p.b == b) {
                found = &p;
                break;
            }
        if (found) {
            found->seenStep = step_;
        } else {
            const std::uint32_t id = nextPairId_++;
            pairs_.push_back({a, b, id, step_, false});
            entering_.push_back({a, b, id, true});
        }
    }

    // Contacts not seen this step have ended; kept ones stay in order.
    size_t keep = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair p = pairs_[i];
        if (p.seenStep == step_) pairs_[keep++] = p;
        else if (p.entered) queue_.push_back({p.a, p.b, p.id, false});
    }
    pairs_.resize(keep);
    queue_.insert(queue_.end(), entering_.begin(), entering_.end());
    drain();
}

// ---- delivery ----

void PhysicsWorld::endContactsOf(Collider* c, bool deliver) {
    size_t keep = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair p = pairs_[i];
        if (p.a != c && p.b != c) pairs_[keep++] = p;
        else if (deliver && p.entered) queue_.push_back({p.a, p.b, p.id, false});
    }
    pairs_.resize(keep);
    if (deliver) drain();
}

PhysicsWorld::Pair* PhysicsWorld::findPair(std::uint32_t id) {
    for (Pair& p : pairs_)
        if (p.id == id) return &p;
    return nullptr;
}

void PhysicsWorld::drain() {
    if (draining_) return; // the outer drain gets to the new entries
    draining_ = true;
    // By index, on a copy of each entry: callbacks append to the queue while it is read.
    for (size_t i = 0; i < queue_.size(); ++i) {
        const Event e = queue_[i];
        if (!e.a) continue;
        if (e.enter) {
            Pair* p = findPair(e.pairId);
            if (!p) continue; // ended before its turn: neither enter nor exit
            p->entered = true;
        }
        deliverTo(e.a, e.b, e.enter);
        deliverTo(e.b, e.a, e.enter);
    }
    queue_.clear();
    draining_ = false;
}

void PhysicsWorld::deliverTo(Collider* self, Collider* other, bool enter) {
    GameObject* o = self->gameObject();
    // By index: a callback may add components to the object.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->isDestroyed()) continue;
        if (enter) c->onTriggerEnter(other);
        else c->onTriggerExit(other);
    }
}

std::size_t PhysicsWorld::contactCount() const {
    std::size_t n = 0;
    for (const Pair& p : pairs_) n += p.entered ? 1 : 0;
    return n;
}

bool PhysicsWorld::inContact(const Collider* a, const Collider* b) const {
    for (const Pair& p : pairs_)
        if (p.entered && ((p.a == a && p.b == b) || (p.a == b && p.b == a))) return true;
    return false;
}

} // namespace canopy
