#pragma once
// A scene owns its objects. A live scene runs the lifecycle of its components; a scene that is not
// live (the template library, a scene still loading) only holds data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace canopy {

class GameObject;
class Component;
struct Services;
struct TypeInfo;

class Scene {
public:
    explicit Scene(std::string name, bool live = true);
    ~Scene(); // frees without lifecycle steps; Engine unloads scenes through teardown() first
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    // The engine services its components use (Services.h): the process's own unless given others.
    const Services& services() const;
    void setServices(const Services& services) { services_ = &services; }

    // A new active object, a root unless a parent is given.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    // First active object with that name, in scene order (depth first over the roots).
    GameObject* find(std::string_view name) const;
    // "Root/child/..." from the roots, inactive objects included.
    GameObject* findPath(std::string_view path) const;
    // First active-and-enabled component of the type in scene order.
    Component* findComponent(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        return static_cast<T*>(findComponent(T::staticType(), includeInactive));
    }
    void forEachObject(const std::function<void(GameObject*)>& fn) const;
    size_t objectCount() const { return owned_.size(); }
    // The objects of the hierarchy that are active in it (what a walk over forEachObject counting
    // activeInHierarchy() would give), kept as they change.
    int activeObjectCount() const { return activeObjects_; }

    // Both take effect at the end of the frame.
    void destroy(GameObject* o);
    void destroy(Component* c);
    // The end-of-frame part of destroy; the engine calls it.
    void flushDestroyed();

    // Makes the scene live: creation and enable steps of every active component, in scene order.
    void awaken();
    // Disable and destroy steps of everything (scene unload, engine reset).
    void teardown();

    // Engine side.
    void flushStarts();
    void runUpdate();
    void runFixedUpdate();
    void runLateUpdate();
    void runApplicationQuit();

    // The copy behind instantiate(): placed (when pos/rot are given) before it comes alive. The
    // loader places templates with markClone false: the copy keeps the original's root name.
    GameObject* cloneInto(const GameObject& src, GameObject* parent, const glm::vec3* pos = nullptr,
                          const glm::quat* rot = nullptr, bool markClone = true);

    // The floating origin's move (WorldOrigin.h): every root object by delta, then every component's
    // onOriginShift.
    void moveRoots(const glm::vec3& delta);
    void notifyOriginShift(const glm::vec3& delta);

    // Moves a root object and its subtree into another scene (survive-scene-load).
    void moveRootTo(GameObject* root, Scene& other);

private:
    friend class GameObject;
    friend class Component;
    static GameObject* cloneTree(const GameObject& src, Scene& dst, class CopyContext& ctx,
                                 std::vector<std::pair<const Component*, Component*>>& comps);
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void wakeObject(GameObject* o); // creation + enable steps of an object that just became active
    void wakeComponent(Component* c);
    void queueStart(Component* c);
    void detachRoot(GameObject* o);
    void freeObject(GameObject* o);
    void releaseFreed(); // drops what freeObject marked from every list, in one pass each
    struct LiveSteps;
    template <class F>
    void runList(std::vector<Component*>& v, LiveSteps& live, F&& step);

    std::string name_;
    bool live_;
    const Services* services_ = nullptr; // null: the process's own (the engine makes scenes while it is made)
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> updaters_, fixedUpdaters_, lateUpdaters_, all_;
    // The positions in each step list of the components that run (see runList), as of stepsGen_.
    struct LiveSteps {
        std::vector<uint32_t> at;
        uint64_t gen = ~uint64_t(0);
    };
    LiveSteps liveUpdaters_, liveFixedUpdaters_, liveLateUpdaters_;
    // Moves on whenever a step list changes or a component starts or stops running its steps, in
    // any scene (a component can change scenes): a live list built at another value is stale.
    static inline uint64_t stepsGen_ = 0;
    static void stepsChanged() { ++stepsGen_; }
    std::vector<Component*> pendingStart_, startBatch_;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    bool hasFreed_ = false;
    int activeObjects_ = 0;
};

// Copies an object with its whole subtree into a scene: every component with its fields; references
// into the copied subtree point into the copy; the copy's root name gets "(Clone)" appended. The copy
// comes alive at once (creation steps) when its scene is live and it is active.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
GameObject* instantiateIn(const GameObject& original, Scene& scene, GameObject* parent = nullptr);
// Destroys at the end of the frame.
void destroy(GameObject* o);
void destroy(Component* c);

} // namespace canopy
