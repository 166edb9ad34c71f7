#include "world/BandLook.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "world/TrackGenerator.h"

namespace canopy {

CANOPY_REGISTER(BandLook, Component) {
    t.field("fromZ", &BandLook::fromZ);
    t.field("sky", &BandLook::sky);
    t.field("light", &BandLook::light);
    t.field("ambient", &BandLook::ambient);
    t.field("blend", &BandLook::blend);
}

namespace {

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

bool BandLook::lookAt(double z, Look& out) const {
    const size_t n = fromZ.size();
    if (n == 0 || sky.size() != n || light.size() != n || ambient.size() != n) return false;
    size_t i = 0; // the last band that has begun (the first one also before its start)
    while (i + 1 < n && z >= double(fromZ[i + 1])) ++i;
    out = {sky[i], light[i], ambient[i]};
    if (i > 0 && blend > 0.f) {
        const float t = float(std::clamp((z - double(fromZ[i])) / double(blend), 0.0, 1.0));
        // Smooth at both ends of the blend, so that the change never starts or stops at a visible step.
        const float s = t * t * (3.f - 2.f * t);
        out = {mix(sky[i - 1], sky[i], s), mix(light[i - 1], light[i], s), mix(ambient[i - 1], ambient[i], s)};
    }
    return true;
}

void BandLook::lateUpdate() {
    const TrackGenerator* generator = generator_;
    Look look;
    if (!generator || !lookAt(generator->runnerZ(), look)) return;
    if (Camera* camera = Camera::main()) camera->clearColor = look.sky;
    if (Light* sun = Light::current()) {
        sun->colour = look.light;
        sun->ambientColour = look.ambient;
    }
}

} // namespace canopy
