#pragma once
// The smooth path on which formations lay their coins: a uniform Catmull-Rom spline through the path
// points, extended by one mirrored point at each end so that it starts and ends on the first and last
// point. `t` from 0 to 1 is spread evenly over the segments, not over the length.
#include <cstddef>

#include <glm/vec3.hpp>

namespace canopy {

glm::vec3 coinPathPoint(const glm::vec3* points, size_t count, float t);

// `distance / spacing` to the nearest integer, halves to the even neighbour (0 for a zero spacing).
int coinSteps(float distance, float spacing);

} // namespace canopy
