#pragma once
// A scene object: name, tag, render layer, own active flag, transform, parent, ordered children and
// components. Objects belong to a Scene, which owns them; children are not owned by their parent.
//
// Active in the hierarchy = own flag and every ancestor's. Lifecycle steps only reach components of
// objects that are active in the hierarchy of a live scene (see Component.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Transform.h"

namespace canopy {

class Component;
class Scene;
struct TypeInfo;

class GameObject {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs creation/enable/disable steps of the subtree as it changes; stops the timed tasks of
    // components whose object leaves the hierarchy's active part.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // worldPositionStays: keep the world placement (true) or the local values (false).
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    // "a/b/c" below this object, inactive objects included; nullptr when any step is missing.
    GameObject* find(std::string_view childPath) const;
    bool isChildOf(const GameObject* ancestor) const;

    template <class T>
    T* getComponent() const;
    Component* getComponent(const TypeInfo& type) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyed() const { return destroyed_; }

    // True when every component of this object and all below it only draws (Component::onlyDraws),
    // inactive objects included.
    bool subtreeOnlyDraws() const;
    // Grows whenever an object gains a parent or a component anywhere: an answer worked out from the
    // shape of the hierarchy holds while this stays the same.
    static uint64_t structureSerial() { return structureSerial_; }
    // True while some subtree's activeInHierarchy flags are being brought up to date (the enable and
    // disable steps run from inside that walk). Outside it, an object that is not active in the
    // hierarchy has no descendant that is.
    static bool refreshingActive() { return refreshingActive_ != 0; }

private:
    friend class Scene;
    friend class Component;
    void refreshActiveInHierarchy(bool parentActive);
    // Every change of activeInHierarchy_ goes through here: the scene keeps the count of its active
    // objects as they change instead of walking its hierarchy for it.
    void setActiveInHierarchy(bool active);
    bool isRootInScene() const;
    Component* adopt(std::unique_ptr<Component> c);

    Transform transform_;
    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set when it joins a scene's hierarchy
    bool destroyed_ = false;
    bool freed_ = false; // left the hierarchy; the scene releases it in one pass
    static inline uint64_t structureSerial_ = 0;
    static inline int refreshingActive_ = 0;
};

// "Root/child/grandchild" from the scene's roots.
std::string objectPath(const GameObject* o);

} // namespace canopy
