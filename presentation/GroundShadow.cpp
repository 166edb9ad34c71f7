#include "presentation/GroundShadow.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace canopy {

CANOPY_REGISTER(GroundShadow, Component) {
    t.field("target", &GroundShadow::target);
    t.field("size", &GroundShadow::size);
    t.field("fadeHeight", &GroundShadow::fadeHeight);
    t.field("opacity", &GroundShadow::opacity);
}

void GroundShadow::awake() { mesh_ = getComponent<MeshRenderer>(); }

void GroundShadow::lateUpdate() {
    if (!target || unseen_.unseen(gameObject())) return;
    const glm::vec3 p = target->transform().position();
    RaycastHit hit;
    // From a little above the feet, so a runner sunk into the ground's skin still finds it.
    const bool onGround = Physics::raycast(p + glm::vec3(0.f, 0.5f, 0.f), glm::vec3(0.f, -1.f, 0.f), hit, 200.f);
    const float groundY = onGround ? hit.point.y : p.y;
    const float k = 1.f - std::clamp((p.y - groundY) / fadeHeight, 0.f, 0.6f);
    transform().setPosition(glm::vec3(p.x, groundY + 0.04f, p.z));
    transform().localScale = glm::vec3(size * k, 0.01f, size * k);
    // Where the renderer casts real shadows, the runner's follows its shape and the disc stays away.
    RenderSystem& render = RenderSystem::get();
    const bool shapes = render.drawsShadows();
    render.setRunnerShadow(shapes ? target : nullptr, p, groundY, k, k);
    if (mesh_) mesh_->colour.a = shapes ? 0.f : opacity * k;
}

void GroundShadow::onDisable() { RenderSystem::get().setRunnerShadow(nullptr, glm::vec3(0.f), 0.f, 1.f, 1.f); }

} // namespace canopy
