/*
 * Turns local placement into cached world values, and world placement back into local values. A
 * read first rebuilds a stale transform, parents before children. The world setters take the
 * parent's placement out and assign the local value, which marks the subtree stale. Const reads
 * write the caches without a lock, so they are not for concurrent use.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"

namespace canopy {

namespace {
Transform::ChangeHook changeHook = nullptr;
}

void Transform::setChangeHook(ChangeHook hook) { changeHook = hook; }

Transform* Transform::parent() const {
    GameObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition.get()) * glm::mat4_cast(localRotation.get());
    return glm::scale(m, localScale.get());
}

// The same products, in the same order, as walking the parent chain on every query would give.
void Transform::rebuild() const {
    const Transform* p = parent();
    if (p) {
        p->refresh();
        world_ = p->world_ * localMatrix();
        worldRotation_ = p->worldRotation_ * localRotation.get();
        worldScale_ = p->worldScale_ * localScale.get();
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation.get();
        worldScale_ = localScale.get();
    }
    dirty_ = false;
    // The inverse is computed only when worldToLocal() next asks for it.
    inverseValid_ = false;
}

void Transform::invalidate() {
    // Clean implies clean ancestors, so a dirty transform's subtree is dirty already.
    if (dirty_) return;
    dirty_ = true;
    // Runs before the children are marked, so a child can still read as clean, with its old world
    // values, inside the hook.
    if (watchers_ && changeHook) changeHook(*this);
    if (owner_)
        for (GameObject* ch : owner_->children()) ch->transform().invalidate();
}

const glm::mat4& Transform::worldToLocal() const {
    refresh();
    if (!inverseValid_) {
        inverse_ = glm::inverse(world_);
        inverseValid_ = true;
    }
    return inverse_;
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* p = parent();
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    localPosition = p ? glm::vec3(p->worldToLocal() * glm::vec4(world, 1.f)) : world;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    glm::vec3 dir = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction; the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = up;
    // An up almost parallel to dir (within about 0.8 degrees) can't fix the roll. Looking straight
    // up with the default up gives a dot of 1, so +z stands in.
    if (std::abs(glm::dot(dir, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
    // quatLookAtLH: +z forward, matching this engine's forward().
    setRotation(glm::quatLookAtLH(dir, u));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

} // namespace canopy
