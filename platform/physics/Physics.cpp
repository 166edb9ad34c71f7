#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace canopy {

using namespace physics_detail;

namespace {

bool finiteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks the ray and gives its end point; false (logged) for a ray that cannot be cast.
bool prepare(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
    if (!finiteVec(origin) || !finiteVec(direction) || std::isnan(maxDistance)) {
        Log::write("Physics ray query: the origin, direction or distance is not a finite number; nothing is hit");
        return false;
    }
    const float len = glm::length(direction);
    if (len < 1e-12f) {
        Log::write("Physics ray query: the direction is zero; nothing is hit");
        return false;
    }
    if (maxDistance <= 0.f) return false;
    dir = direction / len;
    length = std::min(maxDistance, Physics::kMaxDistance);
    return true;
}

// A collider marked destroyed can still be met by a query, so it is filtered out here.
bool usable(const btCollisionObject* o) {
    const Collider* c = colliderOf(o);
    return c && !c->isDestroyed();
}

struct AllHits : btCollisionWorld::RayResultCallback {
    std::vector<RaycastHit>& out;
    glm::vec3 from;
    glm::vec3 dir;
    float length;
    AllHits(std::vector<RaycastHit>& o, const glm::vec3& f, const glm::vec3& d, float l)
        : out(o), from(f), dir(d), length(l) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return usable(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the object's own space; the basis turns it into world
        // space.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.collider = colliderOf(r.m_collisionObject);
        h.distance = float(r.m_hitFraction) * length;
        h.point = from + dir * h.distance;
        h.normal = glm::normalize(toGlm(n));
        out.push_back(h);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction; // keep looking: every hit is wanted
    }
};

struct NearestSolid : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    // Replaces Bullet's group and mask filter: triggers, marked by the no-contact-response flag,
    // are passed over.
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return usable(o) && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
};

// Where a ray from `from` to `to` enters a box, as a fraction of the way, with the normal of the face
// it enters by (world space). The slab test: exact, and several times cheaper than Bullet's general
// convex cast. As with Bullet, a ray does not hit the box it starts in.
bool enterBox(const btCollisionObject* o, const btBoxShape* box, const btVector3& from, const btVector3& to,
              btScalar& fraction, btVector3& normal) {
    const btTransform& t = o->getWorldTransform();
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btVector3 f = t.invXform(from);
    const btVector3 d = t.getBasis().transpose() * (to - from);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (btFabs(f[i]) > half[i]) return false;
            continue;
        }
        btScalar a = (-half[i] - f[i]) / d[i], b = (half[i] - f[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = i;
        }
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < btScalar(0)) return false;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    fraction = enter;
    normal = t.getBasis() * n;
    return true;
}

// Where the ray enters a ball, as a fraction of the way from `from` (d = to - from); false when it
// misses or starts inside.
bool enterBall(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& d, btScalar& fraction) {
    const btVector3 oc = from - centre;
    const btScalar c = oc.length2() - radius * radius;
    if (c <= btScalar(0)) return false; // inside
    const btScalar a = d.length2(), b = oc.dot(d);
    const btScalar h = b * b - a * c;
    if (b >= btScalar(0) || h < btScalar(0)) return false;
    fraction = (-b - btSqrt(h)) / a;
    return true;
}

// A capsule is the balls around its two end points and the round body between them: a ray first
// enters it where it first enters one of the three.
bool enterCapsule(const btCollisionObject* o, const btCapsuleShape* cap, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
    const btTransform& t = o->getWorldTransform();
    const int axis = cap->getUpAxis();
    const btScalar radius = cap->getRadius(), half = cap->getHalfHeight();
    const btVector3 u = t.getBasis().getColumn(axis);
    const btVector3 pa = t.getOrigin() - u * half, pb = t.getOrigin() + u * half;
    const btVector3 d = to - from, oa = from - pa;
    // Inside: within the radius of the segment.
    const btScalar along = btMax(btScalar(0), btMin(btScalar(2) * half, oa.dot(u)));
    if ((oa - u * along).length2() <= radius * radius) return false;
    btScalar best = BT_LARGE_FLOAT;
    btVector3 bestNormal(0, 0, 0);
    // The body: the infinite cylinder around the axis, where the entry point lies between the ends.
    const btVector3 dp = d - u * d.dot(u), op = oa - u * oa.dot(u);
    const btScalar a = dp.length2();
    if (a > btScalar(1e-12)) {
        const btScalar b = op.dot(dp), c = op.length2() - radius * radius;
        const btScalar h = b * b - a * c;
        if (h >= btScalar(0)) {
            const btScalar s = (-b - btSqrt(h)) / a;
            const btScalar y = (oa + d * s).dot(u);
            if (s >= btScalar(0) && y >= btScalar(0) && y <= btScalar(2) * half) {
                best = s;
                bestNormal = op + dp * s;
            }
        }
    }
    for (const btVector3& end : {pa, pb}) {
        btScalar s;
        if (enterBall(end, radius, from, d, s) && s < best) {
            best = s;
            bestNormal = from + d * s - end;
        }
    }
    if (best == BT_LARGE_FLOAT) return false;
    fraction = best;
    normal = bestNormal.normalized();
    return true;
}

// A ray through the broadphase: boxes (the ground, the track, most obstacles, coins) are met with
// enterBox, capsules and balls exactly too (enterCapsule, enterBall); anything else goes through
// Bullet's general cast.
template <class Result>
struct RayQuery : btBroadphaseRayCallback {
    Result& result;
    btVector3 from, to;
    btTransform fromT, toT;
    RayQuery(Result& r, const btVector3& f, const btVector3& t) : result(r), from(f), to(t) {
        fromT.setIdentity();
        fromT.setOrigin(f);
        toT.setIdentity();
        toT.setOrigin(t);
        btVector3 dir = t - f;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(t - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        test(o);
        return true;
    }
    void test(btCollisionObject* o) {
        const btCollisionShape* shape = o->getCollisionShape();
        btScalar fraction;
        btVector3 normal;
        bool hit = false;
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = enterBox(o, static_cast<const btBoxShape*>(shape), from, to, fraction, normal);
            break;
        case CAPSULE_SHAPE_PROXYTYPE:
            hit = enterCapsule(o, static_cast<const btCapsuleShape*>(shape), from, to, fraction, normal);
            break;
        case SPHERE_SHAPE_PROXYTYPE: {
            const btVector3& centre = o->getWorldTransform().getOrigin();
            hit = enterBall(centre, static_cast<const btSphereShape*>(shape)->getRadius(), from, to - from, fraction);
            if (hit) normal = (from + (to - from) * fraction - centre).normalized();
            break;
        }
        default: btCollisionWorld::rayTestSingle(fromT, toT, o, shape, o->getWorldTransform(), result); return;
        }
        if (hit && fraction < result.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
            result.addSingleResult(r, true);
        }
    }
};

// What a box query of the broadphase finds, usable ones only (as a ray query would take them).
struct Gather : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>& out;
    explicit Gather(std::vector<btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (usable(o)) out.push_back(o);
        return true;
    }
};

// Whether the broadphase's own ray walk would hand the object to a ray query: the same test on its
// leaf's box (Bullet's, with its strict bounds: a ray exactly along a face of that box is not
// handed over), so that rays asked together meet exactly what each meets alone.
template <class Query>
bool broadphaseWouldVisit(const btCollisionObject* o, const Query& q) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar tmin = 1, lambdaMin = 0;
    return btRayAabb2(q.from, q.m_rayDirectionInverse, q.m_signs, bounds, tmin, lambdaMin, q.m_lambda_max);
}

void nearestFirst(std::vector<RaycastHit>& hits, std::size_t from) {
    // Bullet reports in tree order. Equal distances fall back to a fixed order, never to chance.
    std::sort(hits.begin() + std::ptrdiff_t(from), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return Access::body(*a.collider).serial < Access::body(*b.collider).serial;
    });
}

} // namespace

std::size_t Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& hits) {
    hits.clear();
    glm::vec3 dir;
    float length;
    if (!prepare(origin, direction, maxDistance, dir, length)) return 0;
    PhysicsWorld::get().syncTransforms();
    AllHits cb(hits, origin, dir, length);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayQuery<AllHits> query(cb, from, to);
    bulletWorld().getBroadphase()->rayTest(from, to, query);
    nearestFirst(hits, 0);
    return hits.size();
}

void Physics::raycastAllAlong(const glm::vec3* origins, std::size_t count, const glm::vec3& direction,
                              float maxDistance, std::vector<RaycastHit>& hits, std::vector<std::size_t>& ends) {
    hits.clear();
    ends.clear();
    // Reused: no allocation once they have grown.
    static std::vector<btCollisionObject*> near;
    static std::vector<unsigned char> fine;
    static std::vector<std::uint32_t> byX;                              // the rays that can be cast, by x
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> beside; // (ray, object) that may meet
    static std::vector<std::uint32_t> firstOf, candidates;              // the objects of each ray
    near.clear();
    fine.assign(count, 0);
    glm::vec3 dir;
    float length = 0.f;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!prepare(origins[i], direction, maxDistance, dir, length)) continue;
        fine[i] = 1;
        any = true;
        const btVector3 a = toBt(origins[i]), b = toBt(origins[i] + dir * length);
        lo.setMin(a);
        lo.setMin(b);
        hi.setMax(a);
        hi.setMax(b);
    }
    if (any) {
        PhysicsWorld::get().syncTransforms();
        Gather gather(near);
        bulletWorld().getBroadphase()->aabbTest(lo, hi, gather);
    }
    // Rays straight along z keep their x and y: a leaf whose box lies a millimetre or more beside a
    // ray across is never handed over by the broadphase's test (its entry or exit across lies 1e27 or
    // more along the ray, beyond any ray's length). So each object is given only to the rays it does
    // not lie beside, found among the rays sorted by x; the order in which a ray meets its objects
    // makes no difference, its hits being sorted after.
    const bool straight = any && dir.x == 0.f && dir.y == 0.f;
    if (straight) {
        constexpr float kBeside = 1e-3f;
        byX.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (fine[i]) byX.push_back(std::uint32_t(i));
        std::sort(byX.begin(), byX.end(), [&](std::uint32_t a, std::uint32_t b) {
            return origins[a].x != origins[b].x ? origins[a].x < origins[b].x : a < b;
        });
        beside.clear();
        for (std::size_t k = 0; k < near.size(); ++k) {
            const btDbvtVolume& v = static_cast<const btDbvtProxy*>(near[k]->getBroadphaseHandle())->leaf->volume;
            const float x0 = float(v.Mins().x()) - kBeside, x1 = float(v.Maxs().x()) + kBeside;
            const float y0 = float(v.Mins().y()) - kBeside, y1 = float(v.Maxs().y()) + kBeside;
            auto from = byX.begin(), to = byX.end();
            if (!std::isnan(x0) && !std::isnan(x1)) { // (a box not a number is given to every ray)
                from = std::partition_point(byX.begin(), byX.end(), [&](std::uint32_t r) { return origins[r].x < x0; });
                to = std::partition_point(from, byX.end(), [&](std::uint32_t r) { return !(origins[r].x > x1); });
            }
            for (auto r = from; r != to; ++r)
                if (!(origins[*r].y < y0 || origins[*r].y > y1)) beside.emplace_back(*r, std::uint32_t(k));
        }
        firstOf.assign(count + 1, 0);
        for (const auto& [ray, k] : beside) ++firstOf[ray + 1];
        for (std::size_t i = 0; i < count; ++i) firstOf[i + 1] += firstOf[i];
        candidates.resize(beside.size());
        for (const auto& [ray, k] : beside) candidates[firstOf[ray]++] = k;
        for (std::size_t i = count; i > 0; --i) firstOf[i] = firstOf[i - 1];
        firstOf[0] = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t first = hits.size();
        if (fine[i]) {
            AllHits cb(hits, origins[i], dir, length);
            const btVector3 from = toBt(origins[i]), to = toBt(origins[i] + dir * length);
            RayQuery<AllHits> query(cb, from, to);
            if (straight && query.m_rayDirectionInverse[0] == btScalar(BT_LARGE_FLOAT) &&
                query.m_rayDirectionInverse[1] == btScalar(BT_LARGE_FLOAT)) {
                for (std::uint32_t c = firstOf[i]; c < firstOf[i + 1]; ++c)
                    if (broadphaseWouldVisit(near[candidates[c]], query)) query.test(near[candidates[c]]);
            } else {
                for (btCollisionObject* o : near)
                    if (broadphaseWouldVisit(o, query)) query.test(o);
            }
            nearestFirst(hits, first);
        }
        ends.push_back(hits.size());
    }
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) {
    glm::vec3 dir;
    float length;
    if (!prepare(origin, direction, maxDistance, dir, length)) return false;
    PhysicsWorld::get().syncTransforms();
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    NearestSolid cb(from, to);
    RayQuery<NearestSolid> query(cb, from, to);
    bulletWorld().getBroadphase()->rayTest(from, to, query);
    if (!cb.hasHit()) return false;
    hit.collider = colliderOf(cb.m_collisionObject);
    hit.distance = float(cb.m_closestHitFraction) * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    return true;
}

} // namespace canopy
