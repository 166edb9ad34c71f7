#pragma once
// Small maths helpers the game uses by name.
#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

namespace canopy {

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

// 3u^2 - 2u^3 with u clamped to 0..1.
inline float smoothstep01(float u) {
    u = clamp01(u);
    return u * u * (3.f - 2.f * u);
}

// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int roundToInt(float v) { return int(std::nearbyint(v)); }
inline float roundHalfEven(float v) { return std::nearbyint(v); }

// Critically damped spring towards target (the usual game "smooth damp"): moves current
// towards target taking about smoothTime, never overshooting; velocity is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = INFINITY);

} // namespace canopy
