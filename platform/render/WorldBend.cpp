#include "platform/render/WorldBend.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "platform/render/ShaderGlobals.h"

namespace canopy {

WorldBend WorldBend::current() {
    WorldBend b;
    b.xSize = ShaderGlobals::getFloat(bend::kXSize);
    b.ySize = ShaderGlobals::getFloat(bend::kYSize);
    b.zSize = ShaderGlobals::getFloat(bend::kZSize);
    b.bias = ShaderGlobals::getFloat(bend::kZBias);
    b.cameraOffset = ShaderGlobals::getFloat(bend::kCameraOffset);
    return b;
}

WorldBend::Sphere WorldBend::bound(const glm::vec3& centre, float radius, const glm::vec3& camera) const {
    // The bend grows with d^2 and (x - camera x)^2: over the sphere's extent along z and x these
    // lie between their values at the ends of each range (or 0 where the range holds the pivot).
    const float from = centre.z - radius - (camera.z + cameraOffset) - bias;
    const float dLow = std::max(from, 0.f), dHigh = std::max(from + 2.f * radius, 0.f);
    const float aLow = kScale * dLow * dLow, aHigh = kScale * dHigh * dHigh;
    const float s0 = centre.x - radius - camera.x, s1 = centre.x + radius - camera.x;
    const float sHigh = std::max(std::abs(s0), std::abs(s1));
    const float sLow = s0 <= 0.f && s1 >= 0.f ? 0.f : std::min(std::abs(s0), std::abs(s1));
    const float qLow = kScale * sLow * sLow, qHigh = kScale * sHigh * sHigh;
    // x moves by xSize * a, y by -(ySize * a + zSize * q): each a range between two ends.
    auto span = [](float k, float lo, float hi) { return k >= 0.f ? glm::vec2(k * lo, k * hi) : glm::vec2(k * hi, k * lo); };
    const glm::vec2 dx = span(xSize, aLow, aHigh);
    const glm::vec2 dy = -(span(ySize, aLow, aHigh) + span(zSize, qLow, qHigh));
    const float hx = 0.5f * std::abs(dx.y - dx.x), hy = 0.5f * std::abs(dy.y - dy.x);
    return {centre + glm::vec3(0.5f * (dx.x + dx.y), 0.5f * (dy.x + dy.y), 0.f), radius + std::sqrt(hx * hx + hy * hy)};
}

} // namespace canopy
