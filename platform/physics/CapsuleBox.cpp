/*
 * Measures how far a capsule is from a box and uses that for the contacts of pairs with a trigger
 * in them. TriggerTouch registers one create function for both orders of the pair; it gives
 * trigger pairs a CapsuleBoxTouch and passes other pairs to Bullet's own algorithm.
 * CapsuleBoxTouch calls capsuleBoxDistance(), which reduces the capsule to its inner segment in
 * the box's frame, where closestOnSegment() finds the nearest point.
 */
#include "platform/physics/CapsuleBox.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

namespace canopy::physics_detail {

namespace {

// Squared distance from a point to a box centred on the origin with half sizes h; 0 inside. For h
// = (1, 1, 1), the point (3, 2, 0) gives 4 + 1 + 0 = 5.
double boxDistance2(const double x[3], const double h[3]) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        const double o = std::fabs(x[i]) - h[i];
        if (o > 0) s += o * o;
    }
    return s;
}

// Where on the segment the squared distance to the box is least (see segmentBoxDistance2).
double closestOnSegment(const double p[3], const double q[3], const double h[3], double& best) {
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // Between two of these parameters every coordinate stays on one side of each face, so the squared
    // distance is one quadratic there, least at its vertex or at an end of the interval.
    double ts[8];
    // Eight is the most there can be: the two ends plus two faces on each of three axes.
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces never crosses them, and the division below would be by
        // zero.
        if (d[i] == 0) continue;
        for (const double face : {-h[i], h[i]}) {
            const double t = (face - p[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) // a handful: insertion sort
        for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
    auto at = [&](double t) {
        const double x[3] = {p[0] + d[0] * t, p[1] + d[1] * t, p[2] + d[2] * t};
        return boxDistance2(x, h);
    };
    // Only a strictly smaller distance replaces the best, so among equal points the earliest tried
    // is kept; a segment that starts inside the box returns 0.
    double bestT = 0;
    best = at(0);
    for (int k = 0; k + 1 < n; ++k) {
        const double a = ts[k], b = ts[k + 1]; // a is 0 or the last interval's end: seen already
        if (!(b > a)) continue;
        // No face is crossed within the interval, so the midpoint tells for all of it which faces
        // the segment is beyond.
        const double mid = 0.5 * (a + b);
        // The squared distance is the sum of (p + d * t - face)^2 over the axes outside; its
        // derivative is zero at t = -de / dd.
        double dd = 0, de = 0;
        for (int i = 0; i < 3; ++i) {
            const double x = p[i] + d[i] * mid;
            if (x >= -h[i] && x <= h[i]) continue; // inside the slab: no part of the distance
            const double face = x > h[i] ? h[i] : -h[i];
            dd += d[i] * d[i];
            de += d[i] * (p[i] - face);
        }
        // If dd is 0 the distance is constant here and a will do. Example: h = (1, 1, 1), p = (-3,
        // 2, 0), q = (3, 2, 0). On the first interval, 0 to 1/3, dd = 36 and de = -12, so t = 1/3
        // and the squared distance falls from 5 to 1.
        for (const double t : {b, dd > 0 ? std::clamp(-de / dd, a, b) : a}) {
            const double v = at(t);
            if (v < best) {
                best = v;
                bestT = t;
            }
        }
    }
    return bestT;
}

bool isTrigger(const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// A capsule (either side) against a box: one contact point, the closest, when they are within the
// manifold's reach; none otherwise.
class CapsuleBoxTouch final : public btCollisionAlgorithm {
public:
    explicit CapsuleBoxTouch(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~CapsuleBoxTouch() override {
        // The manifold belongs to the dispatcher's pool and has to go back there.
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);
        // The algorithm is registered for capsule and box in either order only, so if the first is
        // not the capsule the second is; the casts below rely on it.
        const bool capsuleFirst = w0->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* cw = capsuleFirst ? w0 : w1;
        const btCollisionObjectWrapper* bw = capsuleFirst ? w1 : w0;
        btVector3 pointOnBox, normalFromBox;
        const double distance = capsuleBoxDistance(*static_cast<const btCapsuleShape*>(cw->getCollisionShape()),
                                                   cw->getWorldTransform(),
                                                   *static_cast<const btBoxShape*>(bw->getCollisionShape()),
                                                   bw->getWorldTransform(), &pointOnBox, &normalFromBox);
        // The normal is on the second object, pointing to the first; the point lies on the second.
        if (capsuleFirst) out->addContactPoint(normalFromBox, pointOnBox, btScalar(distance));
        else out->addContactPoint(-normalFromBox, pointOnBox + normalFromBox * btScalar(distance), btScalar(distance));
    }

    // 1 means the full motion of the step is allowed: this algorithm never cuts it short.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

} // namespace

// If p equals q, no face adds a parameter and the result is the distance of that single point.
double segmentBoxDistance2(const double p[3], const double q[3], const double h[3]) {
    double best = 0;
    closestOnSegment(p, q, h, best);
    return best;
}

double capsuleBoxDistance(const btCapsuleShape& capsule, const btTransform& ct, const btBoxShape& box, const btTransform& bt,
                          btVector3* pointOnBox, btVector3* normalFromBox) {
    // Half the capsule's straight part, so origin - axis and origin + axis are the centres of its
    // two round ends.
    const btVector3 axis = ct.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    // The segment in the box's frame.
    const btTransform toBox = bt.inverse();
    const btVector3 a = toBox(ct.getOrigin() - axis), b = toBox(ct.getOrigin() + axis);
    // Bullet stores these half sizes with the collision margin already taken off, so the margin is
    // subtracted from the gap at the end.
    const btVector3& core = box.getImplicitShapeDimensions();
    const double p[3] = {a.x(), a.y(), a.z()}, q[3] = {b.x(), b.y(), b.z()};
    const double h[3] = {core.x(), core.y(), core.z()};
    double d2 = 0;
    const double t = closestOnSegment(p, q, h, d2);
    const double gap = std::sqrt(d2);
    if (pointOnBox || normalFromBox) {
        // The closest point of the core box, and the way out of it towards the segment.
        const double s[3] = {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, p[2] + (q[2] - p[2]) * t};
        const btVector3 onCore(btScalar(std::clamp(s[0], -h[0], h[0])), btScalar(std::clamp(s[1], -h[1], h[1])),
                               btScalar(std::clamp(s[2], -h[2], h[2])));
        btVector3 out(btScalar(s[0]) - onCore.x(), btScalar(s[1]) - onCore.y(), btScalar(s[2]) - onCore.z());
        // When the segment touches or enters the core there is no direction to normalize, so the
        // box's own +y is used.
        out = gap > 1e-9 ? out / btScalar(gap) : btVector3(0, 1, 0);
        const btVector3 n = bt.getBasis() * out;
        if (normalFromBox) *normalFromBox = n;
        // Moves the point from the core out to the surface, one margin along the normal.
        if (pointOnBox) *pointOnBox = bt(onCore) + n * box.getMargin();
    }
    // Negative means overlap: gap 0.5, margin 0.04 and radius 0.5 give -0.04. Once the segment
    // reaches the core the gap is 0, so the result is never below -(margin + radius).
    return gap - double(box.getMargin()) - double(capsule.getRadius());
}

struct TriggerTouch::Create final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* solids = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // The flags are read when the algorithm is made; CapsuleBoxTouch does not look at them
        // again.
        if (!isTrigger(w0) && !isTrigger(w1)) return solids->CreateCollisionAlgorithm(ci, w0, w1);
        // Bullet ends an algorithm by running its destructor and returning the memory to the
        // dispatcher, so the memory has to come from there.
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxTouch));
        return new (mem) CapsuleBoxTouch(ci);
    }
};

TriggerTouch::TriggerTouch(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : create_(std::make_unique<Create>()) {
    // Asked of the configuration, not the dispatcher, so this is Bullet's own function and not the
    // one registered below. The dispatcher gets a raw pointer to create_, so this object must live
    // as long as the dispatcher creates algorithms.
    create_->solids = config.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, create_.get());
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, create_.get());
}

// Defined here because Create is complete only in this file, and unique_ptr needs the complete
// type to delete it.
TriggerTouch::~TriggerTouch() = default;

} // namespace canopy::physics_detail
