#include "platform/render/FrameInterpolation.h"

#include "platform/render/Particles.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace canopy {

CANOPY_REGISTER(InterpolatedMotion, Component) { t.field("leader", &InterpolatedMotion::leader); }

InterpolatedMotion::~InterpolatedMotion() { FrameInterpolation::get().remove(this); }

void InterpolatedMotion::awake() { FrameInterpolation::get().add(this); }

// Never destroyed: components of scenes still alive at exit unregister after statics die.
FrameInterpolation& FrameInterpolation::get() {
    static auto* f = new FrameInterpolation;
    return *f;
}

FrameInterpolation::FrameInterpolation() {
    tracked_.reserve(64);
    marked_.reserve(256);
}

void FrameInterpolation::install() {
    if (installed_) return;
    installed_ = true;
    Engine::get().addService(this);
}

InterpolatedMotion* FrameInterpolation::track(GameObject* object, GameObject* leader) {
    if (!object) return nullptr;
    auto* m = object->getComponent<InterpolatedMotion>();
    if (!m) m = object->addComponent<InterpolatedMotion>();
    m->leader = leader;
    add(m); // also when the object is inactive and its awake has not run yet
    return m;
}

void FrameInterpolation::add(InterpolatedMotion* m) {
    if (std::find(tracked_.begin(), tracked_.end(), m) == tracked_.end()) tracked_.push_back(m);
}

void FrameInterpolation::remove(InterpolatedMotion* m) {
    std::erase(tracked_, m);
    for (InterpolatedMotion* t : tracked_)
        if (t->leader == m->gameObject()) t->leader = nullptr;
}

float FrameInterpolation::blend() const {
    const double step = Time::fixedDeltaTime();
    if (!(step > 0.0)) return 1.f;
    return float(std::clamp(accumulator_ / step, 0.0, 1.0));
}

// The engine's own accumulator, followed step by step: time in, one step length out per step.
void FrameInterpolation::frameBegin() {
    accumulator_ += Time::frameDeltaTime();
    if (sceneChanged_) {
        sceneChanged_ = false;
        if (wire_) wire_(Engine::get().activeScene());
    }
}

void FrameInterpolation::physicsStep(float dt) {
    accumulator_ = std::max(0.0, accumulator_ - double(dt));
    for (InterpolatedMotion* m : tracked_) {
        if (m->leader || !m->gameObject()) continue;
        const glm::vec3 p = m->transform().position();
        m->previous_ = m->stepped_ ? m->current_ : p;
        m->current_ = p;
        m->stepped_ = true;
    }
}

void FrameInterpolation::engineReset() {
    accumulator_ = 0.0;
    clearHistory();
}

void FrameInterpolation::clearHistory() {
    for (InterpolatedMotion* m : tracked_) {
        m->stepped_ = false;
        m->offset_ = glm::vec3(0.f);
    }
}

void FrameInterpolation::originShifted(const glm::vec3& delta) {
    onOriginShift(delta);
    ParticleSystem::get().shift(delta);
}

void FrameInterpolation::onOriginShift(const glm::vec3& delta) {
    for (InterpolatedMotion* m : tracked_) {
        m->previous_ += delta;
        m->current_ += delta;
    }
}

glm::vec3 FrameInterpolation::offsetOf(const GameObject* object) {
    if (!object) return glm::vec3(0.f);
    const auto* m = object->getComponent<InterpolatedMotion>();
    return m ? m->offset_ : glm::vec3(0.f);
}

glm::vec3 FrameInterpolation::drawnPosition(const GameObject* object) const {
    return object ? object->transform().position() + offsetOf(object) : glm::vec3(0.f);
}

void FrameInterpolation::prepareDraw() {
    const float a = blend();
    // Leaders first: a follower takes its leader's offset of this frame.
    for (InterpolatedMotion* m : tracked_) {
        m->offset_ = glm::vec3(0.f);
        if (m->leader || !m->stepped_ || !m->isActiveAndEnabled()) continue;
        const glm::vec3 now = m->transform().position();
        // Drawn at the blend between the last two steps; what moved the object since the last step
        // (a frame's own nudge) is kept as it is.
        const glm::vec3 offset = (m->previous_ - m->current_) * (1.f - a);
        if (glm::length(now - m->current_) > kSnapDistance || glm::length(m->current_ - m->previous_) > kSnapDistance) {
            m->previous_ = m->current_ = now; // a teleport: shown where it landed
            continue;
        }
        m->offset_ = offset;
    }
    for (InterpolatedMotion* m : tracked_) {
        if (!m->leader || !m->isActiveAndEnabled()) continue;
        const glm::vec3 o = offsetOf(m->leader);
        m->offset_ = glm::vec3(o.x, 0.f, o.z);
    }
    for (InterpolatedMotion* m : tracked_)
        if (m->offset_ != glm::vec3(0.f)) mark(m->gameObject(), m->offset_);
}

void FrameInterpolation::mark(GameObject* o, const glm::vec3& offset) {
    if (!o->activeInHierarchy()) return;
    for (const auto& c : o->components()) {
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            r->drawOffset = offset;
            marked_.push_back(r);
        }
    }
    for (GameObject* child : o->children()) {
        // A tracked child has its own offset.
        if (child->getComponent<InterpolatedMotion>()) continue;
        mark(child, offset);
    }
}

void FrameInterpolation::finishDraw() {
    for (MeshRenderer* r : marked_) r->drawOffset = glm::vec3(0.f);
    marked_.clear();
}

} // namespace canopy
