#pragma once
// Placement of a GameObject: local position, rotation and scale relative to the parent.
//
// World values are cached. Each transform keeps its world matrix, rotation and scale and a dirty flag;
// writing a local value (or re-parenting) marks the transform and its whole subtree dirty, and the
// next world query rebuilds what is stale, parents first. A dirty transform's descendants are always
// dirty too, so marking stops at the first one that already is: moving an object every step costs
// one walk of its subtree, not one per query.
//
// The local values read and assign like plain vectors (`t.localPosition = p`, `t.localPosition +=
// d`, `glm::vec3 p = t.localPosition`) but go through a small wrapper that marks the transform;
// read one coordinate with `.get()` (`t.localPosition.get().z`). There is no way to write a single
// coordinate in place: assign the whole vector.
//
// A transform that something watches (the collision world watches those of its colliders) reports
// the moment it goes from clean to dirty through the change hook, so the watcher can update only
// what moved.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace canopy {

class GameObject;
class Transform;

// One local value of a transform; see the file comment.
template <class T>
class TransformValue {
public:
    TransformValue(Transform* owner, const T& v) : value_(v), owner_(owner) {}
    TransformValue(const TransformValue&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }

    inline TransformValue& operator=(const T& v);
    TransformValue& operator=(const TransformValue& o) { return *this = o.get(); }
    TransformValue& operator+=(const T& v) { return *this = value_ + v; }
    TransformValue& operator-=(const T& v) { return *this = value_ - v; }
    TransformValue& operator*=(const T& v) { return *this = value_ * v; }
    TransformValue& operator*=(float s) { return *this = value_ * s; }

    friend T operator+(const TransformValue& a, const T& b) { return a.value_ + b; }
    friend T operator+(const T& a, const TransformValue& b) { return a + b.value_; }
    friend T operator-(const TransformValue& a, const T& b) { return a.value_ - b; }
    friend T operator-(const T& a, const TransformValue& b) { return a - b.value_; }
    friend T operator-(const TransformValue& a) { return -a.value_; }
    friend T operator*(const TransformValue& a, const T& b) { return a.value_ * b; }
    friend T operator*(const T& a, const TransformValue& b) { return a * b.value_; }
    friend T operator*(const TransformValue& a, float s) { return a.value_ * s; }
    friend T operator*(float s, const TransformValue& a) { return s * a.value_; }
    friend bool operator==(const TransformValue& a, const T& b) { return a.value_ == b; }
    friend bool operator==(const TransformValue& a, const TransformValue& b) { return a.value_ == b.value_; }

private:
    T value_;
    Transform* owner_;
};

// A quaternion turns a vector.
inline glm::vec3 operator*(const TransformValue<glm::quat>& q, const glm::vec3& v) { return q.get() * v; }

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    TransformValue<glm::vec3> localPosition{this, glm::vec3(0.f)};
    TransformValue<glm::quat> localRotation{this, glm::quat(1.f, 0.f, 0.f, 0.f)};
    TransformValue<glm::vec3> localScale{this, glm::vec3(1.f)};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 localMatrix() const;
    const glm::mat4& localToWorld() const {
        refresh();
        return world_;
    }
    const glm::mat4& worldToLocal() const;

    glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const {
        refresh();
        return worldRotation_;
    }
    void setRotation(const glm::quat& world);
    glm::vec3 lossyScale() const {
        refresh();
        return worldScale_;
    }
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

    // Marks this transform and its subtree stale (local values and re-parenting do it themselves).
    void invalidate();
    // True while the cached world values are stale.
    bool dirty() const { return dirty_; }

    // Watching: while the count is above 0, the change hook hears of every clean-to-dirty change.
    void watch() { ++watchers_; }
    void unwatch() {
        if (watchers_) --watchers_;
    }
    using ChangeHook = void (*)(Transform&);
    static void setChangeHook(ChangeHook hook);

private:
    void refresh() const {
        if (dirty_) rebuild();
    }
    void rebuild() const;

    GameObject* owner_;
    mutable glm::mat4 world_{1.f};
    mutable glm::mat4 inverse_{1.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 worldScale_{1.f};
    mutable bool dirty_ = true;
    mutable bool inverseValid_ = false;
    std::uint16_t watchers_ = 0;
};

template <class T>
TransformValue<T>& TransformValue<T>::operator=(const T& v) {
    if (value_ == v) return *this; // the same value again (a pose rewritten each frame) changes nothing
    value_ = v;
    owner_->invalidate();
    return *this;
}

} // namespace canopy
