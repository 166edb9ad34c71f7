/*
 * Owns a scene's objects and carries their components from creation through start and per-frame
 * steps to destruction. Objects are held by owned_, the tree hangs from roots_, and all_ and the
 * step lists keep raw pointers to the same components, so those lists must be cleared of a
 * component before it is released. Waking runs awake and onEnable at once but queues start for
 * flushStarts. Destroying only marks and queues; flushDestroyed later runs the closing steps and
 * frees the memory. Changes to the step lists go with stepsChanged(), which tells runList that its
 * kept positions are stale.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Services.h"
#include "platform/reflect/LoadContext.h"
#include "platform/time/Scheduler.h"
#include "platform/tween/Tweener.h"

namespace canopy {

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {
    all_.reserve(1024);
}

// A scene without services of its own falls back to the process-wide ones.
const Services& Scene::services() const { return services_ ? *services_ : Services::process(); }

// Only drops the tasks and delayed calls of components about to be freed. onDisable and onDestroy
// are not run here; teardown() delivers them and has to come first if they are wanted.
Scene::~Scene() {
    for (auto& o : owned_)
        for (auto& c : o->components_) {
            Scheduler::get().stopAll(c.get());
            Scheduler::get().cancelInvokes(c.get());
        }
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(std::move(name), this);
    GameObject* raw = o.get();
    owned_.push_back(std::move(o));
    if (parent) {
        raw->parent_ = parent;
        ++GameObject::structureSerial_;
        parent->children_.push_back(raw);
        // A new object starts with activeInHierarchy_ false, so this call is what turns it on and
        // counts it. Under an inactive parent it stays off. It has no components yet, so no
        // lifecycle step runs.
        raw->refreshActiveInHierarchy(parent->activeInHierarchy_);
    } else {
        roots_.push_back(raw);
        raw->refreshActiveInHierarchy(true);
    }
    return raw;
}

namespace {
// An inactive object's subtree holds no active object (outside a refresh of those flags, during which
// a child can still carry its old one), so the pooled objects waiting inactive are not walked.
GameObject* findIn(const std::vector<GameObject*>& v, std::string_view name, bool everySubtree) {
    // Depth first, parents before children. An inactive object is never returned itself, even when
    // everySubtree makes the search go below it.
    for (auto* o : v) {
        if (o->activeInHierarchy()) {
            if (o->name == name) return o;
        } else if (!everySubtree) {
            continue;
        }
        if (auto* f = findIn(o->children(), name, everySubtree)) return f;
    }
    return nullptr;
}
void each(const std::vector<GameObject*>& v, const std::function<void(GameObject*)>& fn) {
    for (auto* o : v) {
        fn(o);
        each(o->children(), fn);
    }
}
} // namespace

GameObject* Scene::find(std::string_view name) const {
    return findIn(roots_, name, GameObject::refreshingActive());
}

// For "Root/a/b" the first root named "Root" is taken and asked for "a/b". A second root of the
// same name is not tried when that fails. Inactive objects are found too.
GameObject* Scene::findPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto* r : roots_)
        if (r->name == first)
            return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
    return nullptr;
}

Component* Scene::findComponent(const TypeInfo& type, bool includeInactive) const {
    Component* found = nullptr;
    // each() cannot be stopped early, so after a hit the remaining objects are still visited and
    // return at once. The result is the first match with parents before children.
    each(roots_, [&](GameObject* o) {
        if (found || (!includeInactive && !o->activeInHierarchy())) return;
        for (auto& c : o->components())
            if (c->type().isA(type) && (includeInactive || c->enabled())) {
                found = c.get();
                return;
            }
    });
    return found;
}

void Scene::forEachObject(const std::function<void(GameObject*)>& fn) const { each(roots_, fn); }

void Scene::registerComponent(Component* c) {
    all_.push_back(c);
    stepsChanged();
    const TypeInfo& t = c->type();
    // A component enters just the lists its type has steps for, at the end, so registration order
    // is also the order in which steps run.
    if (t.hasUpdate) updaters_.push_back(c);
    if (t.hasFixedUpdate) fixedUpdaters_.push_back(c);
    if (t.hasLateUpdate) lateUpdaters_.push_back(c);
}

void Scene::unregisterComponent(Component* c) {
    auto drop = [c](std::vector<Component*>& v) {
        auto it = std::find(v.begin(), v.end(), c);
        if (it != v.end()) v.erase(it);
    };
    // Erasing shifts the later entries, which makes the positions kept by runList wrong; the
    // generation has to move with every removal.
    stepsChanged();
    drop(all_);
    drop(updaters_);
    drop(fixedUpdaters_);
    drop(lateUpdaters_);
    drop(pendingStart_);
}

// Runs whichever steps are due, so calling it again on a component that is already awake and
// enabled does nothing. awake comes once in a lifetime, onEnable once per enabled period, and
// start is left to flushStarts.
void Scene::wakeComponent(Component* c) {
    if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    // Everything is checked again because awake() may have disabled or destroyed the component or
    // deactivated its object. The delivered flag is set before onEnable so that a nested wake does
    // not repeat it.
    if (c->enabled_ && !c->enableDelivered_ && c->owner_->activeInHierarchy() && !c->destroyed_) {
        c->enableDelivered_ = true;
        c->onEnable();
        if (!c->started_) queueStart(c);
    }
}

void Scene::wakeObject(GameObject* o) {
    // Index loop: a creation step may add components to its own object.
    for (size_t i = 0; i < o->components_.size(); ++i) wakeComponent(o->components_[i].get());
}

void Scene::queueStart(Component* c) {
    // pendingStart_ keeps a component from being queued twice, for instance when it is disabled
    // and enabled again before its start.
    if (c->pendingStart_ || c->started_) return;
    c->pendingStart_ = true;
    pendingStart_.push_back(c);
}

void Scene::flushStarts() {
    while (!pendingStart_.empty()) {
        // The queue is swapped out, so components woken by a start() collect in pendingStart_
        // without disturbing this walk. The outer loop then runs them in the same flush, until a
        // round adds none.
        startBatch_.swap(pendingStart_);
        for (Component* c : startBatch_) {
            // Cleared before the checks; otherwise a component skipped for being disabled could
            // not be queued again.
            c->pendingStart_ = false;
            if (c->started_ || c->destroyed_) continue;
            if (!c->isActiveAndEnabled()) continue; // queued again when next enabled
            c->started_ = true;
            c->refreshSteps();
            c->start();
        }
        startBatch_.clear();
    }
}

// Runs the step of every component of v that runs its steps, in v's order, over the size at entry
// (components added during the step wait for their start). Most steps change nothing in the lists,
// so the positions of the running ones are kept and only rebuilt after a change; a change made by
// one of the steps themselves switches to walking v from the next position, as if there were no
// kept list at all.
template <class F>
void Scene::runList(std::vector<Component*>& v, LiveSteps& live, F&& step) {
    if (live.gen != stepsGen_) {
        live.at.clear();
        // With five components of which 0, 2 and 4 run their steps, the kept positions are {0, 2,
        // 4} and the idle ones cost nothing until the generation moves.
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]->runsSteps()) live.at.push_back(uint32_t(i));
        live.gen = stepsGen_;
    }
    const size_t n = v.size();
    const uint64_t gen = stepsGen_;
    for (size_t k = 0; k < live.at.size(); ++k) {
        const size_t i = live.at[k];
        step(v[i]);
        if (stepsGen_ != gen) {
            // If the step at position 2 changed the lists, the walk goes on from 3 and asks each
            // component directly. The v.size() bound covers a list that has become shorter, and n
            // leaves out components added meanwhile. live.gen is now behind, so the next run
            // rebuilds the positions.
            for (size_t j = i + 1; j < n && j < v.size(); ++j)
                if (v[j]->runsSteps()) step(v[j]);
            return;
        }
    }
}

void Scene::runUpdate() {
    runList(updaters_, liveUpdaters_, [](Component* c) { c->update(); });
}
void Scene::runFixedUpdate() {
    runList(fixedUpdaters_, liveFixedUpdaters_, [](Component* c) { c->fixedUpdate(); });
}
void Scene::runLateUpdate() {
    runList(lateUpdaters_, liveLateUpdaters_, [](Component* c) { c->lateUpdate(); });
}

void Scene::runApplicationQuit() {
    // The callbacks may add or remove components: n leaves out the added ones, the size check
    // covers removals. Components that never awoke are passed over.
    const size_t n = all_.size();
    for (size_t i = 0; i < n && i < all_.size(); ++i)
        if (all_[i]->awoken_ && !all_[i]->destroyed_) all_[i]->onApplicationQuit();
}

void Scene::awaken() {
    live_ = true;
    // The walk is copied first because awake() may create objects and so change the child lists
    // being walked.
    std::vector<GameObject*> order;
    order.reserve(owned_.size());
    each(roots_, [&](GameObject* o) { order.push_back(o); });
    for (auto* o : order) {
        // Flags are set for the whole tree before anything wakes, so an awake() that looks at
        // other objects sees their final state. Parents come first in the order, so a parent's
        // flag is ready when its child reads it.
        o->setActiveInHierarchy(o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_));
        for (auto& c : o->components_) c->refreshSteps();
    }
    // Checked per object at its turn, since an earlier awake() may have deactivated or destroyed
    // it. An object already woken in between is harmless: wakeComponent repeats nothing.
    for (auto* o : order)
        if (o->activeInHierarchy_ && !o->destroyed_) wakeObject(o);
}

void Scene::destroy(GameObject* o) {
    if (!o || o->destroyed_) return;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        // The whole subtree is marked at once, so a later destroy() of a descendant returns early.
        // Only the top object is queued, because freeObject gathers everything below it.
        x->destroyed_ = true;
        for (auto& c : x->components_) {
            c->destroyed_ = true;
            if (c->steps_) {
                // Stops the component's steps for the rest of the frame. The generation moves so
                // that a runList in progress no longer relies on positions gathered while the
                // component was running.
                c->steps_ = false;
                stepsChanged();
            }
        }
        for (auto* ch : x->children_) stack.push_back(ch);
    }
    doomedObjects_.push_back(o);
}

void Scene::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    if (c->steps_) {
        c->steps_ = false;
        stepsChanged();
    }
    doomedComponents_.push_back(c);
}

void Scene::flushDestroyed() {
    // onDisable and onDestroy may destroy more. The lists are moved out before the walk, so new
    // entries land in the emptied members and are handled in the next round.
    while (!doomedComponents_.empty() || !doomedObjects_.empty()) {
        auto comps = std::move(doomedComponents_);
        doomedComponents_.clear();
        // Single components go before objects: one whose owner is doomed as well is removed from
        // components_ here, so freeObject does not give it its closing steps twice.
        for (Component* c : comps) {
            GameObject* o = c->owner_;
            if (c->enableDelivered_) {
                c->enableDelivered_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            Scheduler::get().stopAll(c);
            Scheduler::get().cancelInvokes(c);
            Tweener::get().forget(c);
            // Must come before the erase below, which frees the component while the scene's lists
            // would still point to it.
            unregisterComponent(c);
            auto& v = o->components_;
            auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
            if (it != v.end()) v.erase(it);
        }
        auto objs = std::move(doomedObjects_);
        doomedObjects_.clear();
        for (GameObject* o : objs) freeObject(o);
    }
    releaseFreed();
}

void Scene::freeObject(GameObject* o) {
    // Children first go through their steps, then the object leaves its parent. The objects and
    // their components stay in the scene's lists, marked, until releaseFreed() drops them all in one
    // pass: freeing a whole scene of thousands of objects one by one would be quadratic.
    std::vector<GameObject*> sub;
    each({o}, [&](GameObject* x) { sub.push_back(x); });
    for (auto* x : sub)
        for (auto& c : x->components_) {
            if (c->enableDelivered_) {
                c->enableDelivered_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            Scheduler::get().stopAll(c.get());
            Scheduler::get().cancelInvokes(c.get());
            Tweener::get().forget(c.get());
            c->freed_ = true;
        }
    for (auto* x : sub) Tweener::get().forget(x);
    // Only the top object is unlinked; links inside the subtree can stay, as all of it is released
    // together. A child doomed before its parent has already left here when the parent's turn
    // comes, so it is not in the parent's walk.
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), o));
        o->parent_ = nullptr;
    } else {
        detachRoot(o);
    }
    for (auto* x : sub) {
        // The freed objects leave the active count here without their flag being cleared.
        // setActiveInHierarchy ignores the count for freed objects, so they are not subtracted
        // again.
        if (x->activeInHierarchy_ && !x->freed_) --activeObjects_;
        x->freed_ = true;
    }
    hasFreed_ = true;
}

void Scene::releaseFreed() {
    if (!hasFreed_) return;
    hasFreed_ = false;
    auto freed = [](Component* c) { return c->freed_; };
    stepsChanged();
    std::erase_if(all_, freed);
    std::erase_if(updaters_, freed);
    std::erase_if(fixedUpdaters_, freed);
    std::erase_if(lateUpdaters_, freed);
    std::erase_if(pendingStart_, freed);
    // Last, because this deletes the components, and the passes above still read freed_ through
    // their raw pointers.
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return o->freed_; });
}

void Scene::detachRoot(GameObject* o) {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (it != roots_.end()) roots_.erase(it);
}

// Ends all root objects now instead of at the end of the frame, with onDisable and onDestroy
// delivered. The scene itself stays, along with any root a callback creates meanwhile.
void Scene::teardown() {
    for (auto* r : std::vector<GameObject*>(roots_)) {
        destroy(r);
    }
    flushDestroyed();
}

void Scene::moveRoots(const glm::vec3& delta) {
    // Moving the roots is enough: a child's local position is relative to its parent, so it
    // follows.
    for (GameObject* r : roots_) r->transform().localPosition += delta;
}

void Scene::notifyOriginShift(const glm::vec3& delta) {
    // By index over the size at entry: a component may create objects from its callback.
    const size_t n = all_.size();
    for (size_t i = 0; i < n && i < all_.size(); ++i)
        if (!all_[i]->destroyed_) all_[i]->onOriginShift(delta);
}

// Hands a root and its subtree to another scene without running any lifecycle step: awake, enabled
// and started states are kept as they are. An object with a parent, or a move to the same scene,
// is ignored.
void Scene::moveRootTo(GameObject* root, Scene& other) {
    if (root->parent_ || &other == this) return;
    std::vector<GameObject*> sub;
    each({root}, [&](GameObject* x) { sub.push_back(x); });
    detachRoot(root);
    for (auto* x : sub) {
        auto it = std::find_if(owned_.begin(), owned_.end(), [x](auto& p) { return p.get() == x; });
        other.owned_.push_back(std::move(*it));
        owned_.erase(it);
        if (x->activeInHierarchy_) {
            --activeObjects_;
            ++other.activeObjects_;
        }
        x->scene_ = &other;
        for (auto& c : x->components_) {
            // Remembered first, because unregistering drops the component from this scene's start
            // queue. The flag is then cleared, or queueStart would take it as already queued and
            // its start would be lost.
            const bool pending = c->pendingStart_;
            unregisterComponent(c.get());
            other.registerComponent(c.get());
            if (pending) {
                c->pendingStart_ = false;
                other.queueStart(c.get());
            }
        }
    }
    other.roots_.push_back(root);
}

// ---- copies ----

GameObject* Scene::cloneInto(const GameObject& src, GameObject* parent, const glm::vec3* pos, const glm::quat* rot,
                             bool markClone) {
    Scene& dst = *this;
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> comps;
    // Two passes: the whole tree is built first, then the fields are copied. The maps from
    // originals to copies are thus complete, and a field can be matched to an object or component
    // that comes later in the tree.
    GameObject* root = cloneTree(src, dst, ctx, comps);
    for (auto& [s, d] : comps) ctx.components[s] = d;
    // Follows the chain of base types, so inherited fields are copied as well.
    for (auto& [s, d] : comps)
        for (const TypeInfo* t = &s->type(); t; t = t->base)
            for (auto& f : t->fields) f.copy(s, d, ctx);
    if (markClone) root->name += "(Clone)";
    // Attach, then bring the copy alive in one go: every creation step before any start step.
    if (parent) {
        root->parent_ = parent;
        ++GameObject::structureSerial_;
        parent->children_.push_back(root);
    } else {
        dst.roots_.push_back(root);
    }
    // Position and rotation are world values, so they are set after the parent is linked, and
    // before waking so that awake() sees the final placement.
    if (pos) root->transform_.setPosition(*pos);
    if (rot) root->transform_.setRotation(*rot);
    const bool parentActive = parent ? parent->activeInHierarchy() : true;
    std::vector<GameObject*> order;
    each({root}, [&](GameObject* x) { order.push_back(x); });
    // Parents come first in the order, so each child reads a flag that is already set. Under an
    // inactive parent the whole copy stays inactive and wakes when the parent is activated.
    for (auto* x : order)
        x->setActiveInHierarchy(x->activeSelf_ && (x == root ? parentActive : x->parent_->activeInHierarchy_));
    // In a scene that is not live, such as the template library, copies stay asleep.
    if (dst.live())
        for (auto* x : order)
            if (x->activeInHierarchy_) dst.wakeObject(x);
    return root;
}

GameObject* Scene::cloneTree(const GameObject& src, Scene& dst, CopyContext& ctx,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    auto o = std::make_unique<GameObject>(src.name, &dst);
    GameObject* raw = o.get();
    dst.owned_.push_back(std::move(o));
    raw->tag = src.tag;
    raw->layer = src.layer;
    // Only the own flag is copied. activeInHierarchy_ stays false until cloneInto has attached the
    // finished tree.
    raw->activeSelf_ = src.activeSelf_;
    raw->transform_.localPosition = src.transform_.localPosition;
    raw->transform_.localRotation = src.transform_.localRotation;
    raw->transform_.localScale = src.transform_.localScale;
    ctx.objects[&src] = raw;
    for (auto& c : src.components_) {
        // A type without a create function yields no copy; the component is left out and gets no
        // entry in comps.
        auto copy = c->type().create ? c->type().create() : nullptr;
        if (!copy) continue;
        Component* cr = copy.get();
        cr->owner_ = raw;
        cr->enabled_ = c->enabled_;
        raw->components_.push_back(std::move(copy));
        dst.registerComponent(cr);
        comps.push_back({c.get(), cr});
    }
    for (auto* ch : src.children_) {
        GameObject* cc = cloneTree(*ch, dst, ctx, comps);
        cc->parent_ = raw;
        raw->children_.push_back(cc);
    }
    return raw;
}

GameObject* instantiateIn(const GameObject& original, Scene& scene, GameObject* parent) {
    // A given parent has to belong to `scene`: cloneInto links the copy without the check that
    // setParent makes.
    return scene.cloneInto(original, parent);
}

GameObject* instantiate(const GameObject& original, GameObject* parent) {
    // The copy goes to its parent's scene, so a child and its parent share one owner; without a
    // parent it goes to the active scene, wherever the original lives.
    Scene& s = parent && parent->scene() ? *parent->scene() : Engine::get().activeScene();
    return s.cloneInto(original, parent);
}

GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
    Scene& s = parent && parent->scene() ? *parent->scene() : Engine::get().activeScene();
    return s.cloneInto(original, parent, &position, &rotation);
}

void destroy(GameObject* o) {
    // Deferred: the object is marked now, but the pointer stays valid until its scene flushes its
    // destroys.
    if (o && o->scene()) o->scene()->destroy(o);
}

void destroy(Component* c) {
    if (c && c->gameObject() && c->gameObject()->scene()) c->gameObject()->scene()->destroy(c);
}

} // namespace canopy
