#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"

namespace canopy {

Transform* Transform::parent() const {
    GameObject* p = owner_ ? owner_->parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorld() const {
    const Transform* p = parent();
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? glm::vec3(p->localToWorld() * glm::vec4(localPosition, 1.f)) : localPosition;
}

void Transform::setPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition = p ? glm::vec3(p->worldToLocal() * glm::vec4(world, 1.f)) : world;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    const Transform* p = parent();
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = up;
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
