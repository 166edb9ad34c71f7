#pragma once
// Placement of a GameObject: local position, rotation and scale relative to the parent; world values
// are derived on demand by walking the (short) parent chain.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace canopy {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const; // degrees
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns so that forward (+z) points at the target, keeping `up` as close to up as it can.
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0.f, 1.f, 0.f});

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

private:
    GameObject* owner_;
};

} // namespace canopy
