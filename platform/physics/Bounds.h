/*
 * Holds a box as two opposite corners and derives size, centre and half size from them on demand.
 * The tests compare the corners directly, so they need min <= max on each axis.
 */
#pragma once
// An axis-aligned box in world space.
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace canopy {

struct Bounds {
    glm::vec3 min{0.f};
    glm::vec3 max{0.f};

    static Bounds fromCenterExtents(const glm::vec3& c, const glm::vec3& e) { return {c - e, c + e}; }

    glm::vec3 size() const { return max - min; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }

    // Faces count as inside.
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Touching faces count as intersecting.
    bool intersects(const Bounds& b) const {
        return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
               max.z >= b.min.z;
    }
    // Never shrinks the box. A default box is the point at the origin, so the origin stays
    // included when points are added to one.
    void encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

} // namespace canopy
