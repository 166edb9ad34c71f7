/*
 * Keeps a list of enabled cameras, picks the main one from it and builds the matrices that take
 * world points to the screen. onEnable and onDisable maintain the list, and main() filters it
 * again on each call. awake repairs values that would make the projection invalid, since
 * projectionMatrix uses nearClip and farClip as they are. worldToScreenPoint chains the world
 * bend, the view and the projection.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Log.h"
#include "platform/render/WorldBend.h"

namespace canopy {

namespace {
// Never freed: cameras of scenes still alive at exit unlist themselves after statics die.
std::vector<Camera*>& listed() {
    static auto* v = [] {
        auto* r = new std::vector<Camera*>;
        r->reserve(8);
        return r;
    }();
    return *v;
}

// The game's left-handed view space (x right, y up, z forward) to GL's (z towards the viewer).
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
} // namespace

CANOPY_REGISTER(Camera, Component) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("clearColor", &Camera::clearColor);
    t.field("depth", &Camera::depth);
    t.field("fog", &Camera::fog);
    t.field("fogStart", &Camera::fogStart);
    t.field("fogEnd", &Camera::fogEnd);
    t.op("setFieldOfView", &Camera::setFieldOfView);
    t.field("skyTopColor", &Camera::skyTopColor);
    t.op("setClearColor", &Camera::setClearColor);
    t.op("setSkyTopColor", &Camera::setSkyTopColor);
}

Camera::~Camera() { std::erase(listed(), this); }

// With the default clearColor (0.56, 0.80, 0.92) the derived colour is about (0.25, 0.53, 0.94).
Color Camera::skyTop() const {
    if (skyTopColor.a > 0.f) return {skyTopColor.r, skyTopColor.g, skyTopColor.b, 1.f};
    // Overhead the sky is deeper and bluer than at the haze of the horizon.
    return {clearColor.r * 0.45f, clearColor.g * 0.66f, std::min(1.f, clearColor.b * 0.98f + 0.04f), 1.f};
}

void Camera::awake() {
    const std::string where = objectPath(gameObject());
    // The tests here are negated so that NaN, which fails such comparisons, is caught too.
    if (!(fieldOfView > 1.f && fieldOfView < 179.f)) {
        logLine("Camera \"", where, "\": fieldOfView ", fieldOfView, " must lie between 1 and 179 degrees; using 60");
        fieldOfView = 60.f;
    }
    if (!(nearClip > 0.f)) {
        logLine("Camera \"", where, "\": nearClip ", nearClip, " must be above 0; using 0.3");
        nearClip = 0.3f;
    }
    // Runs after the nearClip repair because it builds on it: nearClip -1 and farClip 0.2 end as
    // 0.3 and 1000.3.
    if (!(farClip > nearClip)) {
        logLine("Camera \"", where, "\": farClip ", farClip, " must be beyond nearClip ", nearClip, "; using ",
                nearClip + 1000.f);
        farClip = nearClip + 1000.f;
    }
    if (!(fogEnd > fogStart)) {
        logLine("Camera \"", where, "\": fogEnd ", fogEnd, " must be beyond fogStart ", fogStart, "; fog is off");
        fog = false;
    }
}

void Camera::setFieldOfView(float degrees) {
    // A tween may overshoot a little; keep the projection valid whatever it asks.
    fieldOfView = std::isfinite(degrees) ? std::clamp(degrees, 1.f, 179.f) : 60.f;
}

void Camera::onEnable() {
    auto& v = listed();
    // A repeated enable keeps the camera's place in the list, which decides ties of depth in
    // main().
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Camera::onDisable() { std::erase(listed(), this); }

const std::vector<Camera*>& Camera::enabledCameras() { return listed(); }

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : listed()) {
        if (!c->isActiveAndEnabled()) continue;
        const GameObject* o = c->gameObject();
        if (o->tag != "MainCamera" && o->name != "Main Camera") continue;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

// Only position and rotation enter, so the object's scale does not distort the view. A point 5
// units straight ahead has z = 5 after the inverse and -5 after the flip.
glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return kFlipZ * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // Clamped again because the boost can push a valid angle out of range: 170 + 20 gives 179.
    const float fov = std::clamp(fieldOfView + fieldOfViewBoost, 1.f, 179.f);
    return glm::perspective(glm::radians(fov), aspect > 0.f ? aspect : 1.f, nearClip, farClip);
}

std::optional<glm::vec2> Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec3 bent = WorldBend::current().apply(world, transform().position());
    const glm::vec4 clip = projectionMatrix(screenSize.x / screenSize.y) * viewMatrix() * glm::vec4(bent, 1.f);
    // For this projection w is the distance in front of the camera plane, so the test also keeps
    // the division below away from zero.
    if (clip.w <= 1e-6f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // The centre, ndc (0, 0), on an 800 x 600 screen becomes (400, 300).
    return (ndc * 0.5f + 0.5f) * screenSize;
}

} // namespace canopy
