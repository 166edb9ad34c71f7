#pragma once
// Component-wise colour arithmetic for tints and gradients.
#include <algorithm>

#include "platform/reflect/Value.h"

namespace canopy {

inline Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

inline Color lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// 8-bit channels, as colours are often written in content (14, 188, 22, 255).
inline Color colour8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

} // namespace canopy
