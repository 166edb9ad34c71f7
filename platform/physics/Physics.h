#pragma once
// Ray queries against the colliders in the world (active and enabled ones), as they stand now.
// A ray that starts inside a collider does not report that collider. Rays reach at most kMaxDistance.
#include <cstddef>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f}; // of the surface hit, facing the ray
    float distance = 0.f;  // from the origin along the ray
};

class Physics {
public:
    static constexpr float kMaxDistance = 1e5f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every collider along the ray, triggers included, nearest first, written over `hits` (which is
    // cleared first; nothing is allocated while it has the capacity). Returns the number of hits.
    static std::size_t raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  std::vector<RaycastHit>& hits);
    // Rays from each of `count` origins, all the same way and as far: ray i's hits, exactly as
    // raycastAll gives them, are hits[ends[i - 1]] up to hits[ends[i]] (from 0 for the first). The
    // broadphase is asked once, for the box all the rays span, instead of walked once a ray.
    static void raycastAllAlong(const glm::vec3* origins, std::size_t count, const glm::vec3& direction,
                                float maxDistance, std::vector<RaycastHit>& hits, std::vector<std::size_t>& ends);
    // The nearest solid collider along the ray (triggers are passed through).
    static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity);
};

} // namespace canopy
