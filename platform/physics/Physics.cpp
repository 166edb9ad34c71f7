#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace canopy {

using namespace physics_detail;

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks the ray and gives its end point; false (logged) for a ray that cannot be cast.
bool prepare(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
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
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return usable(o) && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
};

} // namespace

std::size_t Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& hits) {
    hits.clear();
    glm::vec3 dir;
    float length;
    if (!prepare(origin, direction, maxDistance, dir, length)) return 0;
    PhysicsWorld::get().syncTransforms();
    AllHits cb(hits, origin, dir, length);
    bulletWorld().rayTest(toBt(origin), toBt(origin + dir * length), cb);
    // Bullet reports in tree order. Equal distances fall back to a fixed order, never to chance.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return Access::body(*a.collider).serial < Access::body(*b.collider).serial;
    });
    return hits.size();
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance) {
    glm::vec3 dir;
    float length;
    if (!prepare(origin, direction, maxDistance, dir, length)) return false;
    PhysicsWorld::get().syncTransforms();
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    NearestSolid cb(from, to);
    bulletWorld().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.collider = colliderOf(cb.m_collisionObject);
    hit.distance = float(cb.m_closestHitFraction) * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    return true;
}

} // namespace canopy
