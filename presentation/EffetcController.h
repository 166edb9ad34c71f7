#pragma once
// A short-lived visual effect (a landing puff, a pick-up sparkle, a stumble or death burst, the quick
// score). Every effect template carries one; `ID` is the identity the runner's effect spawner matches.
//
// Each time the effect is enabled it attaches itself to "Player" when its `ID` is "point", else to
// "EffetcsRoot" (both found once, when it is created, or handed over by the pool that made it), and starts its lifetime: `customDestroyTime` seconds, 0.5 s when that is 0 or less.
// When the lifetime is over the effect is destroyed, or, when it came from an EffectPool, parked there
// again for the next spawn (so spawning allocates nothing once the pool exists). The lifetime is
// counted in the per-frame step rather than in a timed task: parking deactivates the effect, which
// must not happen from inside a task of its own.
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace canopy {

class CameraController;
class EffectPool;
class Scene;
class RectTransform;

class EffetcController : public Component {
    CANOPY_COMPONENT(EffetcController)
public:
    std::string ID;
    float customDestroyTime = 0.f;
    GameObject* effetcsRoot = nullptr;

    void awake() override;
    void onEnable() override;
    void update() override;

    // The lifetime in seconds as it stands (0 or less means 0.5).
    float lifetime() const { return customDestroyTime > 0.f ? customDestroyTime : 0.5f; }
    // Ends the effect now (destroyed, or parked in its pool).
    void finish();

    // A short trail of sparkles from `from` to the place on screen (pixels, y up) of the HUD figure a
    // pickup adds to, flying on with the camera, which moves forward at `cameraSpeed`. Nothing when
    // there is no main camera.
    static void trailToHud(const glm::vec3& from, glm::vec2 hudPoint, float cameraSpeed);

    // Set by the pool on the copies it makes: where to park, and which template the copy is of.
    void setPool(EffectPool* pool, const GameObject* source) {
        pool_ = pool;
        source_ = source;
    }
    // What an effect of that ID attaches to and flies to, looked up in the scene. The pool looks
    // them up once for its copies, which then find nothing when they first come to life.
    struct Homes {
        GameObject* home = nullptr;
        const RectTransform* hudCoins = nullptr;
        const CameraController* follow = nullptr;
    };
    static Homes findHomes(const Scene& scene, std::string_view id);
    void setHomes(const Homes& h) {
        home_ = h.home;
        hudCoins_ = h.hudCoins;
        follow_ = h.follow;
        homed_ = true;
    }
    const GameObject* source() const { return source_; }

private:
    EffectPool* pool_ = nullptr;
    const GameObject* source_ = nullptr;
    void startTrail();
    // Found once, when the effect is created: where it attaches, and for a coin's sparkle the HUD's
    // coin figure it flies to and the camera whose speed it flies on with.
    GameObject* home_ = nullptr;
    const RectTransform* hudCoins_ = nullptr;
    const CameraController* follow_ = nullptr;

    double endsAt_ = 0.0;
    bool homed_ = false;
    bool live_ = false;
    bool trailPending_ = false;
};

} // namespace canopy
