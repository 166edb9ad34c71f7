#pragma once
// Value tweens: move, scale or rotate an object, or drive a value, to a target over a duration with an
// easing, optionally calling an operation by name when done. A new scale tween on an object replaces
// the one running on it (likewise move and rotate). Tweens of an object end with it. Stepped once a
// frame after the timed tasks; the pool is made once, so a running game allocates nothing here.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace canopy {

class GameObject;
class Component;
struct OpInfo;

enum class Ease { Linear = 0, QuadOut = 1 };
float applyEase(Ease e, float t);

struct TweenId {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Tweener {
public:
    static Tweener& get();

    // `onComplete` names an operation without arguments of `callbackTarget`.
    TweenId moveTo(GameObject* o, glm::vec3 target, float duration, Ease ease = Ease::Linear, bool local = false,
                   Component* callbackTarget = nullptr, std::string_view onComplete = {});
    TweenId scaleTo(GameObject* o, glm::vec3 target, float duration, Ease ease = Ease::Linear,
                    Component* callbackTarget = nullptr, std::string_view onComplete = {});
    // Local Euler angles in degrees.
    TweenId rotateTo(GameObject* o, glm::vec3 eulerDegrees, float duration, Ease ease = Ease::Linear,
                     Component* callbackTarget = nullptr, std::string_view onComplete = {});
    // Drives a value; ends with `owner` (required).
    TweenId value(Component* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                  Ease ease = Ease::Linear, std::string_view onComplete = {});

    void cancel(TweenId id);
    void cancelAll(const GameObject* o);
    bool running(TweenId id) const;
    size_t count() const;

    void update(float dt);
    // The floating origin moved the world: world-space moves (and local moves of root objects) keep
    // their course.
    void shiftOrigin(const glm::vec3& delta);
    void forget(const GameObject* o);   // the object is being freed
    void forget(const Component* c);
    void clear();

private:
    enum class Kind { Move, MoveLocal, Scale, Rotate, Value };
    struct Tween {
        uint32_t id = 0;
        Kind kind{};
        GameObject* object = nullptr;
        Component* owner = nullptr;
        glm::vec3 from{}, to{};
        float fromValue = 0, toValue = 0;
        float duration = 0, elapsed = 0;
        Ease ease = Ease::Linear;
        std::function<void(float)> onUpdate;
        Component* callbackTarget = nullptr;
        const OpInfo* onComplete = nullptr;
        bool live = false;
    };
    Tweener();
    TweenId add(Tween t);
    TweenId objectTween(Kind kind, GameObject* o, glm::vec3 from, glm::vec3 to, float duration, Ease ease,
                        Component* callbackTarget, std::string_view onComplete);
    void apply(Tween& t, float f);
    std::vector<Tween> tweens_;
    uint32_t nextId_ = 1;
};

} // namespace canopy
