#include "world/OrbitObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "world/CoinPath.h"

namespace canopy {

CANOPY_REGISTER(OrbitObject, Component) {
    t.field("orbitedObjects", &OrbitObject::orbitedObjects);
}

namespace {
constexpr float kStep = 0.0005f; // one lap in 2000 physics steps
constexpr float kLookAhead = 0.05f;
} // namespace

void OrbitObject::onEnable() {
    unseen_.forget(); // the riders may have been set anew
    if (prepared_) return;
    prepared_ = true;
    const size_t n = orbitedObjects.size();
    pathPercents.assign(n, 0.f);
    float f = 0.f;
    for (size_t i = 0; i < n; ++i) {
        pathPercents[i] = f;
        f += 1.f / float(n);
    }
    std::vector<GameObject*> points(gameObject()->children().begin(), gameObject()->children().end());
    std::stable_sort(points.begin(), points.end(), [](const GameObject* a, const GameObject* b) { return a->name < b->name; });
    // Kept in the orbit's own frame: the piece it belongs to is laid again and again at new places, and
    // the world moves back along z as the run goes on.
    for (const GameObject* p : points) circlePath.push_back(p->transform().localPosition);
}

glm::vec3 OrbitObject::pathPoint(const std::vector<glm::vec3>& p, float t) {
    const size_t count = p.size();
    if (count < 3 || p.front() != p.back()) return coinPathPoint(p.data(), count, std::clamp(t, 0.f, 1.f));
    // A loop: the control point before the start is the one before the end, and the one after the
    // end the one after the start, so the curve runs through the seam smoothly.
    t -= std::floor(t);
    auto e = [&](size_t k) -> const glm::vec3& {
        if (k == 0) return p[count - 2];
        if (k == count + 1) return p[1];
        return p[k - 1];
    };
    const int m = int(count) - 1;
    const int seg = std::clamp(int(std::floor(t * float(m))), 0, m - 1);
    const float u = t * float(m) - float(seg);
    const glm::vec3 a = e(size_t(seg)), b = e(size_t(seg) + 1), c = e(size_t(seg) + 2), d = e(size_t(seg) + 3);
    return 0.5f * ((-a + 3.f * b - 3.f * c + d) * (u * u * u) + (2.f * a - 5.f * b + 4.f * c - d) * (u * u) +
                   (-a + c) * u + 2.f * b);
}

void OrbitObject::fixedUpdate() {
    if (circlePath.empty()) return;
    const bool place = !unseen_.unseenAll(orbitedObjects);
    for (size_t i = 0; i < orbitedObjects.size() && i < pathPercents.size(); ++i) {
        GameObject* o = orbitedObjects[i];
        if (!o) continue;
        float& f = pathPercents[i];
        if (f >= 1.f) f = 0.f;
        if (!place) {
            f += kStep;
            continue;
        }
        o->transform().setPosition(transform().transformPoint(pathPoint(circlePath, f)));
        o->transform().lookAt(transform().transformPoint(pathPoint(circlePath, f + kLookAhead)));
        f += kStep;
    }
}

} // namespace canopy
