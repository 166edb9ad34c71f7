// The exact capsule-box test of trigger pairs against Bullet's own narrowphase, and its distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/CapsuleBox.h"

namespace canopy::test {
namespace {

using namespace physics_detail;

// The box is centred on the origin with half extents 1, 2 and 3, and the results are squared
// distances. For the point (2, 3, 0) the excess is 1 in x and 1 in y, which gives 2.
TEST(TriggerTouch, SegmentToBoxDistance) {
    const double h[3] = {1, 2, 3};
    struct Case {
        double p[3], q[3], expected2;
        const char* what;
    };
    // In the slanting row the nearest box point is the edge at (1, -2). The segment direction is
    // (2, 8), the cross product with the offset to that edge is 12 in size, and 144 / 68 equals
    // 2448 / 1156. Both ends are farther away, at 5 and 13, so checking the ends alone would fail.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0, "a point inside"},
        {{-5, 0, 0}, {5, 0, 0}, 0, "through the box"},
        {{2, 0, 0}, {2, 1, 0}, 1, "beside a face"},
        {{2, 3, 0}, {2, 3, 0}, 2, "off an edge"},
        {{2, 3, 4}, {3, 4, 5}, 3, "off a corner, the near end counts"},
        {{-3, 5, 0}, {3, 5, 0}, 9, "above the top, along it"},
        {{2, -4, 0}, {4, 4, 0}, 2448.0 / 1156.0, "slanting past a corner: least between the ends"},
    };
    for (const Case& c : cases) EXPECT_NEAR(segmentBoxDistance2(c.p, c.q, h), c.expected2, 1e-12) << c.what;
    // Against sampling along random segments.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-6, 6);
    for (int i = 0; i < 500; ++i) {
        const double p[3] = {u(rng), u(rng), u(rng)}, q[3] = {u(rng), u(rng), u(rng)};
        double sampled = 1e300;
        for (int k = 0; k <= 20000; ++k) {
            const double t = k / 20000.0, x[3] = {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t};
            double s = 0;
            // Along each axis only the part beyond the face counts, so a sample inside the box
            // adds 0.
            for (int a = 0; a < 3; ++a) s += std::pow(std::max(std::fabs(x[a]) - h[a], 0.0), 2);
            sampled = std::min(sampled, s);
        }
        const double exact = segmentBoxDistance2(p, q, h);
        // The true minimum cannot lie above a sampled one except by rounding, so this bound is
        // tight. Samples can miss the nearest point slightly, which is why the second check is
        // looser and grows with the distance.
        EXPECT_LE(exact, sampled + 1e-12);
        EXPECT_NEAR(exact, sampled, 1e-3 * (1 + sampled)) << i;
    }
}

// A capsule trigger and a box in a bare Bullet world, with or without the exact test installed.
struct Pair {
    // Member order matters: the dispatcher takes the config, the optional exact test takes both,
    // and the world takes the broadphase as well. Destruction runs in reverse, so users go before
    // what they point to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<TriggerTouch> touch;
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    ResizableCapsule capsuleShape;
    ResizableBox boxShape;
    btCollisionObject capsule, box;

    explicit Pair(bool exact) {
        // Left null, touch changes nothing and Bullet's own algorithm handles the pair.
        if (exact) touch = std::make_unique<TriggerTouch>(dispatcher, config);
        capsule.setCollisionShape(&capsuleShape);
        capsule.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        box.setCollisionShape(&boxShape);
        world.addCollisionObject(&capsule);
        world.addCollisionObject(&box);
    }
    ~Pair() {
        // The collision objects are declared after the world and so die before it; they must leave
        // it first, or it would hold dangling pointers.
        world.removeCollisionObject(&capsule);
        world.removeCollisionObject(&box);
    }
    // The least contact distance found, or +inf without a contact point.
    btScalar place(const btTransform& c, btScalar radius, btScalar halfSegment, int axis, const btTransform& b,
                   const btVector3& half) {
        capsuleShape.set(radius, halfSegment, axis);
        boxShape.setHalfExtents(half);
        capsule.setWorldTransform(c);
        box.setWorldTransform(b);
        // Manifolds keep contact points from one detection to the next, so without this a contact
        // of the previous placement could be taken for one of this placement.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) dispatcher.getManifoldByIndexInternal(i)->clearManifold();
        world.performDiscreteCollisionDetection();
        btScalar least = INFINITY;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // The distance is negative when the shapes overlap, so the least value is the deepest
            // contact.
            for (int k = 0; k < m->getNumContacts(); ++k) least = std::min(least, m->getContactPoint(k).getDistance());
        }
        return least;
    }
};

TEST(TriggerTouch, TouchesWhereBulletsNarrowphaseDoes) {
    // Both worlds get the same placements, so a difference in the result comes from the installed
    // test and not from the input.
    Pair bullet(false), exact(true);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1), size(0.05f, 3.f);
    int touching = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        btTransform c, b;
        c.setIdentity();
        b.setIdentity();
        c.setRotation(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), 3.f * u(rng)));
        b.setRotation(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), 3.f * u(rng)));
        if (i % 2) b.setRotation(btQuaternion::getIdentity()); // the track's boxes stand straight
        const btVector3 half(size(rng), size(rng), size(rng));
        const float radius = 0.2f + 0.5f * size(rng) / 3.f, halfSegment = size(rng) / 2.f;
        // The offset scales with the combined size of the two shapes, so overlapping and separate
        // placements both turn up often, whatever the sizes drawn.
        c.setOrigin(btVector3(u(rng), u(rng), u(rng)) * (half.length() + radius + halfSegment));
        // Since 2 and 3 share no factor, i % 3 and i % 2 together pair each capsule axis with both
        // turned and straight boxes.
        const int axis = i % 3;
        const btScalar want = bullet.place(c, radius, halfSegment, axis, b, half);
        const btScalar got = exact.place(c, radius, halfSegment, axis, b, half);
        const bool wantTouch = want < 1e-3f, gotTouch = got < 1e-3f;
        // Bullet's GJK stops within a small tolerance; only a contact at the very threshold may differ.
        if (wantTouch != gotTouch) {
            // A disagreement is accepted just at the threshold: the exact distance must lie within
            // 1e-5 of 1e-3. An infinite value, meaning no contact point, fails.
            EXPECT_NEAR(got, 1e-3f, 1e-5f) << "placement " << i << ": Bullet " << want;
        }
        if (wantTouch) ++touching;
        else ++apart;
        // Gaps are compared only where Bullet reported a contact point with a positive distance;
        // penetration depths may differ between the two methods.
        if (std::isfinite(want) && want > 0) {
            EXPECT_NEAR(got, want, 1e-5f) << "placement " << i;
        }
    }
    // These counts guard against a run that passes because nearly all placements fell on one side.
    EXPECT_GT(touching, 400);
    EXPECT_GT(apart, 400);
}

} // namespace
} // namespace canopy::test
