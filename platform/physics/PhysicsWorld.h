#pragma once
// The collision world: every collider that is active and enabled, on a Bullet btCollisionWorld with a
// dynamic-tree broadphase and no dynamics. An engine service: install() once; it steps after every
// fixedUpdate of a physics step, and empties itself on engine reset and for a scene being unloaded.
//
// Each physics step:
//  1. sync: colliders whose object moved, turned or was scaled (lossy scale scales the shape), or whose
//     fields changed, are updated in Bullet with their bounding boxes. The world watches its
//     colliders' transforms (Transform.h): a collider is queued the moment its object or an ancestor
//     changes, and only queued ones are updated, so thousands of resting track objects cost nothing;
//     the fields (sizes, center, isTrigger) are compared once a step;
//  2. Bullet finds the overlapping pairs and runs the narrowphase on them;
//  3. the touching pairs are compared with those of the previous step, giving exits and enters;
//  4. only then are they delivered: onTriggerEnter/onTriggerExit(Collider* other) of every component of
//     both objects, each with the other side's collider. They are messages to the object: disabled
//     components get them too, destroyed ones do not. Exits of the step come before its enters.
//
// Which pairs report: at least one side is a trigger, at least one side belongs to a moving body (an
// object with an enabled CharacterMover or a kinematic Rigidbody, on the collider's own object or an
// ancestor), and the two are not the same object or one inside the other. Static against static never
// reports, and the broadphase never even pairs them. A pair reports when the shapes touch (narrowphase
// distance under a millimetre), not when their bounding boxes do. So the runner's trigger capsule, a
// child of the mover with a kinematic Rigidbody, reports the solid obstacles it touches and the
// triggers it passes through, and trigger zones see the mover itself (a collider named after its
// object) enter and leave.
//
// Leaving: a collider that is disabled, whose object is deactivated or that is destroyed leaves the
// world at once (from its onDisable), and the exits of its contacts are delivered right then, exactly
// once, only for contacts whose enter was delivered. A collider marked for destruction takes part in
// no new contact from the next physics step on, and its contacts end there if that comes first.
//
// Callbacks may activate, deactivate, enable, disable, move or destroy anything. Deliveries go through
// one queue: what a callback causes (an exit from a deactivation, say) is delivered after the callback
// that caused it has returned, and an enter whose contact ended before its turn is dropped together
// with its exit. Every list is reserved at start-up; Bullet's own blocks are recycled (BulletMemory.h),
// so a step allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace canopy {

class Collider;
class Rigidbody;
class CharacterMover;
class Scene;
class Transform;
class GameObject;

class PhysicsWorld : public EngineService {
public:
    static PhysicsWorld& get();
    // False once the world has been torn down at program exit.
    static bool alive();

    // Adds the world to the engine's services (once; later calls do nothing).
    void install();

    void physicsStep(float dt) override;
    void sceneUnloading(Scene& scene) override;
    void engineReset() override;
    void originShifted(const glm::vec3& delta) override;

    // Brings the collision world up to date with the objects as they are now: every collider whose
    // transform changed, and the fields of the colliders of moving bodies (the runner's roll). The
    // physics step, the mover and the ray queries call it themselves. The fields of static colliders
    // are read when they enter the world, when their object moves and at every physics step.
    void syncTransforms();

    std::size_t colliderCount() const { return colliders_.size(); }
    // Trigger contacts currently in effect (entered and not yet exited).
    std::size_t contactCount() const;
    bool inContact(const Collider* a, const Collider* b) const;

    // Module side: colliders, bodies and movers announce themselves from their enable/disable steps.
    void addCollider(Collider* c);
    void removeCollider(Collider* c); // delivers the exits of its contacts
    void forgetCollider(Collider* c); // silently: the collider is being freed
    void addBody(Rigidbody* r);
    void removeBody(Rigidbody* r);
    void addMover(CharacterMover* m);
    void removeMover(CharacterMover* m);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    PhysicsWorld();
    ~PhysicsWorld() override;

    struct Pair {
        Collider* a;
        Collider* b;
        std::uint32_t id;
        std::uint32_t seenStep;
        bool entered; // its enter has been delivered
    };
    struct Event {
        Collider* a;
        Collider* b;
        std::uint32_t pairId;
        bool enter;
    };

    void syncCollider(Collider* c);
    static void transformChanged(Transform& t);
    void queue(Collider* c);
    void unqueue(Collider* c);
    void checkBodies();
    void queueSubtree(GameObject* o);
    bool isMoving(const Collider* c) const;
    void detach(Collider* c);
    void endContactsOf(Collider* c, bool deliver);
    Pair* findPair(std::uint32_t id);
    void drain();
    void deliverTo(Collider* self, Collider* other, bool enter);
    void clearAll();

    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterMover*> movers_;
    std::vector<Collider*> queued_;  // transforms changed since their last sync
    std::vector<Collider*> moving_;  // colliders of moving bodies: fields checked at every sync
    std::vector<char> kinematic_;    // bodies_' isKinematic as last seen
    std::vector<Pair> pairs_;
    std::vector<Event> entering_; // enters found by the current step
    std::vector<Event> queue_;    // deliveries in order; appended to while being delivered
    std::uint32_t step_ = 0;
    std::uint32_t nextPairId_ = 1;
    bool draining_ = false;
};

} // namespace canopy
