#pragma once
// Base of every component. The engine calls the steps below; all run on the game thread.
//
// Lifecycle guarantees:
//  - awake(): creation step. Runs once, when the object is first active in the hierarchy of a live scene
//    (at scene load for active objects, or when a copy comes alive, or on first activation). When a
//    scene or a copy comes alive, every awake() of it runs before any start(). Other components of the
//    scene exist, but may not be awake yet.
//  - onEnable()/onDisable(): each time the component becomes active-and-enabled / stops being so.
//  - start(): once, before the component's first update() or fixedUpdate(), after every awake() of its
//    scene load or copy.
//  - fixedUpdate(): every physics step (0.02 s); update(): every frame; lateUpdate(): every frame after
//    the timed tasks and tweens.
//  - onTriggerEnter/Exit(other): after a physics step, once per crossing.
//  - onDestroy(): at the end of the frame in which destroy() was asked (if awake() ever ran). A
//    component asked to be destroyed gets no further steps; its timed tasks and delayed calls end.
//  - onApplicationQuit(): once when the game quits, before the store is committed.
// Deactivating the object ends its timed tasks (delayed calls by name keep running).
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/time/Task.h"

namespace canopy {

class Collider;

class Component {
public:
    virtual ~Component();
    static const TypeInfo& staticType();
    virtual const TypeInfo& type() const { return staticType(); }

    GameObject* gameObject() const { return owner_; }
    // The engine services of its scene (platform/core/Services.h).
    const Services& services() const;
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }
    bool hasStarted() const { return started_; }
    // Started, active and enabled: what the scene's update loops ask.
    bool runsSteps() const { return steps_; }

    // Timed tasks owned by this component (see platform/time/Task.h). The task runs at once up to its
    // first wait. Returns a handle for stopTask; starting on an inactive object does nothing.
    TaskHandle startTask(Task task);
    void stopTask(TaskHandle& h);
    void stopAllTasks();
    // Delayed and repeating calls of an operation (with no arguments) of this component by name.
    void invoke(std::string_view op, float delaySeconds);
    void invokeRepeating(std::string_view op, float delaySeconds, float repeatSeconds);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Lifecycle steps; see the header comment.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onTriggerEnter(Collider*) {}
    virtual void onTriggerExit(Collider*) {}
    // The world has just been moved by `delta` (a whole number of steps back along z; see
    // WorldOrigin.h). Components that remember world positions (targets, path points, a z to compare
    // with) add delta to them here. Every component of the live scenes hears it, active or not.
    virtual void onOriginShift(const glm::vec3& /*delta*/) {}
    // True for a component whose work is only what a drawn frame shows (a mesh, a pose for it): in a
    // run that draws nothing, whatever moves only such components may leave them where they are.
    virtual bool onlyDraws() const { return false; }

    template <class T>
    T* getComponent() const {
        return owner_->getComponent<T>();
    }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;
    bool destroyed_ = false;
    bool pendingStart_ = false;
    bool freed_ = false; // its object is being freed; the scene drops it from its lists in one pass
    // Started and active and enabled: the scene runs its update steps. Kept up to date wherever one
    // of those changes, so the per-step loops read one flag instead of walking to the owner.
    bool steps_ = false;
    void refreshSteps();
};

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(T::staticType()));
}

template <class T, class Base>
TypeInfo* defineType(const char* name) {
    static_assert(std::is_base_of_v<Base, T>, "the registered base must be a base of the type");
    auto* info = new TypeInfo;
    info->name = name;
    if constexpr (!std::is_same_v<Base, T>) info->base = &Base::staticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info->hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    info->hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    if (info->base) {
        info->hasUpdate |= info->base->hasUpdate;
        info->hasFixedUpdate |= info->base->hasFixedUpdate;
        info->hasLateUpdate |= info->base->hasLateUpdate;
    }
    TypeBuilder<T> b(*info);
    T::registerType(b);
    Registry::add(info);
    return info;
}

} // namespace canopy
