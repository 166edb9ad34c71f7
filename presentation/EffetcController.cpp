/*
 * Gives an effect its place in the scene, times it frame by frame and ends it, and keeps the stock
 * of copies that spawning draws on. Enabling sets the end time and, for a "point" effect, leaves
 * the trail to the next update; finish then parks or destroys the object. The pool holds no list:
 * a copy is free while it is a child of the pool, and leaves the stock when it is reparented.
 */
#include "presentation/EffetcController.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/ui/RectTransform.h"
#include "presentation/CameraController.h"
#include "platform/time/Time.h"
#include "presentation/EffectPool.h"

namespace canopy {

CANOPY_REGISTER(EffetcController, Component) {
    t.field("ID", &EffetcController::ID);
    t.field("customDestroyTime", &EffetcController::customDestroyTime);
    t.field("effetcsRoot", &EffetcController::effetcsRoot);
    t.op("finish", &EffetcController::finish);
}

EffetcController::Homes EffetcController::findHomes(const Scene& scene, std::string_view id) {
    Homes h;
    h.home = scene.find(id == "point" ? "Player" : "EffetcsRoot");
    // Other IDs keep null HUD and camera pointers, which they never read because their trail is
    // never pending.
    if (id != "point") return h;
    if (GameObject* icon = scene.findPath("Canvas/HudPanel/CoinsBox/Icon")) h.hudCoins = icon->getComponent<RectTransform>();
    h.follow = scene.findComponent<CameraController>();
    return h;
}

void EffetcController::awake() {
    // The flag is tested, not the pointer, so a lookup that found nothing still counts as done.
    if (!homed_) setHomes(findHomes(*gameObject()->scene(), ID));
}

void EffetcController::onEnable() {
    effetcsRoot = home_;
    if (effetcsRoot) gameObject()->setParent(effetcsRoot, true);
    // Recomputed on each enable, so a reused copy gets its full lifetime again.
    endsAt_ = Time::timeAsDouble() + lifetime();
    live_ = true;
    trailPending_ = ID == "point";
}

// A coin's sparkle also flies to the coin count it adds to, from where it was put (by the first
// frame after it was enabled: its spawner places it after enabling it).
void EffetcController::startTrail() {
    // Cleared before the checks: a hidden coin count drops the trail for this spawn and does not
    // delay it.
    trailPending_ = false;
    const RectTransform* rect = hudCoins_;
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    trailToHud(transform().position(), rect->worldRect().centre(), follow_ ? follow_->followedSpeed() : 0.f);
}

void EffetcController::trailToHud(const glm::vec3& from, glm::vec2 hudPoint, float cameraSpeed) {
    const Camera* cam = Camera::main();
    const int w = Input::screenWidth(), h = Input::screenHeight();
    if (!cam || w < 1 || h < 1) return;
    // The point a few units ahead of the eye that is drawn at the HUD figure (the bend is nil so near).
    constexpr float kAhead = 6.f, kLife = 0.32f;
    const glm::vec4 viewport(0.f, 0.f, float(w), float(h));
    const glm::mat4 view = cam->viewMatrix();
    const glm::mat4 proj = cam->projectionMatrix(float(w) / float(h));
    const glm::vec3 nearP = glm::unProject(glm::vec3(hudPoint, 0.f), view, proj, viewport);
    const glm::vec3 farP = glm::unProject(glm::vec3(hudPoint, 1.f), view, proj, viewport);
    const glm::vec3 eye = cam->transform().position();
    const glm::vec3 ray = glm::normalize(farP - nearP);
    // Dividing by the cosine keeps the target 6 units deep, not 6 along the ray: at 0.8 the ray
    // runs 7.5. The floor of 0.2 caps it at 30.
    const float along = kAhead / std::max(glm::dot(ray, cam->transform().forward()), 0.2f);
    const glm::vec3 target = eye + ray * along;
    const glm::vec3 path = target - from;
    const float length = glm::length(path);
    // Also keeps a zero-length path from becoming the burst's direction. A path of 16 units gives
    // a speed of 16 / 0.32 = 50.
    if (length < 0.5f) return;
    ParticleBurst b;
    b.origin = from;
    b.count = 7;
    b.mesh = MeshKind::Star;
    b.colour = {1.f, 0.9f, 0.35f, 1.f};
    b.colourEnd = {1.f, 1.f, 0.7f, 0.f};
    b.size = 0.55f;
    b.sizeEnd = 0.2f;
    // Spread along the way by their speeds: a streak that reaches the figure as it fades.
    b.speed = length / kLife;
    b.speedJitter = 0.45f;
    b.direction = path;
    b.spread = 0.01f;
    b.velocity = {0.f, 0.f, cameraSpeed};
    b.lifetime = kLife;
    b.lifetimeJitter = 0.f;
    ParticleSystem::get().emit(b, Time::timeAsDouble());
}

void EffetcController::update() {
    if (trailPending_) startTrail();
    // The small margin ends the effect this frame when rounding leaves the clock a hair short.
    if (live_ && Time::timeAsDouble() + 1e-9 >= endsAt_) finish();
}

void EffetcController::finish() {
    // A second call before the next enable does nothing, so a copy is not parked or destroyed
    // twice.
    if (!live_) return;
    live_ = false;
    if (pool_) pool_->park(gameObject());
    else destroy(gameObject());
}

CANOPY_REGISTER(EffectPool, Component) {}

void EffectPool::fill(const std::vector<GameObject*>& templates, int copies) {
    Scene& scene = *gameObject()->scene();
    for (GameObject* t : templates) {
        const EffetcController* e = t ? t->getComponent<EffetcController>() : nullptr;
        if (!e) continue;
        const EffetcController::Homes homes = EffetcController::findHomes(scene, e->ID);
        for (int i = 0; i < copies; ++i) {
            GameObject* copy = instantiateIn(*t, scene, gameObject());
            auto* ec = copy->getComponent<EffetcController>();
            // The template pointer is what take matches on, so it must be the same object the
            // spawner asks with.
            ec->setPool(this, t);
            ec->setHomes(homes);
        }
    }
}

// Nothing is reserved: two calls without reparenting the first result return the same copy.
GameObject* EffectPool::take(const GameObject* source) const {
    for (GameObject* c : gameObject()->children()) {
        const auto* e = c->getComponent<EffetcController>();
        if (e && e->source() == source) return c;
    }
    return nullptr;
}

void EffectPool::park(GameObject* copy) { copy->setParent(gameObject(), false); }

} // namespace canopy
