#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left, y up) or in canvas units.
#include <glm/vec2.hpp>

namespace canopy {

struct Rect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Half-open, so a point on the edge shared by two neighbours belongs to one of them only.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool operator==(const Rect&) const = default;
};

} // namespace canopy
