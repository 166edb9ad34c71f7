/*
 * Maths behind the formations: a point on a smooth curve for a given t, and the number of coin
 * steps for a distance.
 */
#include "world/CoinPath.h"

#include <algorithm>
#include <cmath>

#include "platform/base/MathUtil.h"

namespace canopy {

glm::vec3 coinPathPoint(const glm::vec3* p, size_t count, float t) {
    if (count == 0) return glm::vec3(0.f);
    if (count == 1) return p[0];
    // Extended list: e[0] = p0 + (p0 - p1), e[k + 1] = p[k], e[count + 1] = pn + (pn - pn-1).
    auto e = [&](size_t k) -> glm::vec3 {
        if (k == 0) return p[0] + (p[0] - p[1]);
        if (k == count + 1) return p[count - 1] + (p[count - 1] - p[count - 2]);
        return p[k - 1];
    };
    const int m = int(count) - 1; // segments: (count + 2) - 3
    // The clamp lets t = 1 end the last segment with u = 1 instead of opening a new one. With 4
    // points, t = 0.5 gives 1.5: segment 1, u = 0.5, between p[1] and p[2].
    const int i = std::min(int(std::floor(t * float(m))), m - 1);
    const int seg = std::max(i, 0);
    const float u = t * float(m) - float(seg);
    const glm::vec3 a = e(size_t(seg)), b = e(size_t(seg) + 1), c = e(size_t(seg) + 2), d = e(size_t(seg) + 3);
    return 0.5f * ((-a + 3.f * b - 3.f * c + d) * (u * u * u) + (2.f * a - 5.f * b + 4.f * c - d) * (u * u) +
                   (-a + c) * u + 2.f * b);
}

int coinSteps(float distance, float spacing) {
    if (spacing == 0.f) return 0;
    return roundToInt(distance / spacing);
}

} // namespace canopy
