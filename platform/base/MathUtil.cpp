/*
 * Moves a value towards a target as a critically damped spring, one step per call. The caller
 * keeps velocity and passes it back each time, since both versions read and rewrite it. The vector
 * version follows the float steps but treats the offset as a whole, not axis by axis.
 */
#include "platform/base/MathUtil.h"

#include <glm/geometric.hpp>

namespace canopy {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates e^-x: smoothTime 0.5 gives omega 4, so deltaTime 0.25 makes x 1 and this
    // 1/2.715, about 0.368.
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // With maxSpeed 10 and smoothTime 0.5 the spring sees at most 5 units of offset, however far
    // the target is.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = 0.f;
    }
    return output;
}

glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    const glm::vec3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Shortens the offset without turning it, so limited movement still heads straight for the
    // target.
    if (len > maxChange && len > 0.f) change *= maxChange / len;
    const glm::vec3 tgt = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    glm::vec3 output = tgt + (change + temp) * exp;
    // A positive dot product means the step went past the target along the line of approach.
    if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
        output = originalTo;
        velocity = glm::vec3(0.f);
    }
    return output;
}

} // namespace canopy
