/*
 * Keeps one node of the scene tree consistent: its links to parent and siblings, its cached
 * activeInHierarchy_ flag and the components it owns. An object without a parent is listed in its
 * scene's roots_, so the sibling and parent code picks one of two lists. setActive and setParent
 * both end in refreshActiveInHierarchy, which carries the flag down the subtree and lets
 * components wake or go quiet on the way. New components enter through adopt, which registers them
 * with the scene before waking them.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/time/Scheduler.h"

namespace canopy {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), transform_(this), scene_(scene) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A listed root counts as having an active parent. An object with neither a parent nor a place
    // in roots_, such as one already freed, gets false and so cannot turn active again.
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : isRootInScene());
}

bool GameObject::isRootInScene() const {
    return scene_ && std::find(scene_->roots_.begin(), scene_->roots_.end(), this) != scene_->roots_.end();
}

void GameObject::setActiveInHierarchy(bool active) {
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    // A freed object has left the hierarchy (and the count) for good.
    if (scene_ && !freed_) scene_->activeObjects_ += active ? 1 : -1;
}

// Walks the subtree; components whose object changes state get their steps, parents before children.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    // A counter rather than a flag, because a step run from this walk may call setActive and start
    // a nested walk. Scene::find reads it to decide whether inactive subtrees may be skipped.
    struct Refreshing {
        Refreshing() { ++refreshingActive_; }
        ~Refreshing() { --refreshingActive_; }
    } refreshing;
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // The flag changes before any step runs: wakeComponent returns early while the owner is
        // not active in the hierarchy.
        setActiveInHierarchy(now);
        for (auto& c : components_) c->refreshSteps();
        const bool live = scene_ && scene_->live();
        if (live) {
            if (now) {
                scene_->wakeObject(this);
            } else {
                for (auto& c : components_) {
                    Scheduler::get().stopAll(c.get());
                    if (c->enableDelivered_) {
                        // Cleared before the call, so a nested refresh started from onDisable
                        // cannot deliver it a second time.
                        c->enableDelivered_ = false;
                        c->onDisable();
                    }
                }
            }
        }
    }
    // Passes the member and not `now`, because a step above may have changed this object's state
    // again.
    for (auto* ch : children_) ch->refreshActiveInHierarchy(activeInHierarchy_);
}

int GameObject::siblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : int(it - v.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto& v = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // The object is already out of the list, so size() is the last valid place. With three
    // siblings, index 5 is clamped to 2 and inserts at the end; a negative index inserts at the
    // front.
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isChildOf(this))) {
        logLine("Cannot make \"", name, "\" a child of its own descendant \"", newParent->name, "\"");
        return;
    }
    if (newParent && newParent->scene_ != scene_) {
        logLine("Cannot parent \"", name, "\" to an object of another scene");
        return;
    }
    // The world placement is read while the old parent is still linked, since it depends on the
    // chain of ancestors.
    const glm::vec3 wp = transform_.position();
    const glm::quat wr = transform_.rotation();
    const glm::vec3 ws = transform_.lossyScale();

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    } else if (scene_) {
        scene_->detachRoot(this);
    }
    parent_ = newParent;
    ++structureSerial_;
    if (parent_) parent_->children_.push_back(this);
    else if (scene_) scene_->roots_.push_back(this);
    transform_.invalidate();

    if (worldPositionStays) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
        // Local scale is worked out per axis: world scale 6 under a parent scale of 2 gives 3. An
        // axis where the parent's scale is 0 cannot be divided and takes the world value itself.
        const glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.f);
        transform_.localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                          ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An empty path returns this object, and empty parts are skipped, so "a//b" equals "a/b". Of
// several children with the same name only the first is followed; there is no return to the others
// if the rest of the path fails below it.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->name == part) {
                next = ch;
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type().isA(type)) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        logLine("Cannot add component ", type.name, " to \"", name, "\": it is abstract");
        return nullptr;
    }
    return adopt(type.create());
}

// Takes ownership and sets the owner before registering, since waking reads the owner. On an
// inactive object, or in a scene that is not live, the component is only registered;
// refreshActiveInHierarchy or Scene::awaken wakes it later.
Component* GameObject::adopt(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    ++structureSerial_;
    if (scene_) {
        scene_->registerComponent(raw);
        if (scene_->live() && activeInHierarchy_) scene_->wakeComponent(raw);
    }
    return raw;
}

bool GameObject::subtreeOnlyDraws() const {
    for (auto& c : components_)
        if (!c->onlyDraws()) return false;
    for (const GameObject* ch : children_)
        if (!ch->subtreeOnlyDraws()) return false;
    return true;
}

std::string objectPath(const GameObject* o) {
    if (!o) return "";
    std::string p = o->name;
    for (const GameObject* q = o->parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

} // namespace canopy
