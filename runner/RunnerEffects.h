#pragma once
// The runner's presentation: short-lived effects spawned at the runner, the camera explosion, the
// pulsing scene light whose beat follows the speed, and the set-up of a character model.
//
// Effects come from the templates in `effetcs`, matched by their EffetcController's `ID`. A few copies
// of each are made when the runner is created and parked in an EffectPool, so a spawn during a run only
// moves a parked copy into place; a template runs out only when its copies are all on screen, and then
// a fresh copy is made (which the five-effect limit keeps rare). The limit counts what is under
// "EffetcsRoot"; the quick score is never held back by it.
//
// Part of the runner component (`Controller`), which hands over the peers at creation.
#include <string>
#include <vector>

namespace canopy {

class Component;
class EffectPool;
class GameObject;
class Light;
class RunnerEvents;
class RunnerMotion;
struct RunnerServices;

class RunnerEffects {
public:
    enum class EffetcType { None = 0, LandingPuff = 1, PointPickup = 2, DeathPuff = 3, StumplePuff = 4, PowerupPickUp = 5, QuicScore = 6 };

    RunnerEffects(Component& host, RunnerMotion& motion, RunnerEvents& events, const RunnerServices& services);

    GameObject* effetcsRoot = nullptr;
    std::vector<GameObject*> effetcs;        // effect templates, each with an EffetcController
    std::string playerRuntimeAnimController; // the state machine every character model gets
    Light* lights = nullptr;                 // the pulsing scene light
    float exampleInt = 0.8f;  // start of the running light tween
    float exampleInt2 = 1.f;  // its end
    float times = 0.4f;       // its duration
    static inline float arxik = 0.8f;  // dim light
    static inline float telosk = 1.f;  // bright light

    // The effect pool and the first light tween, once the runner is created.
    void setUpEffects();
    void doAnEffect(EffetcType effetc);
    void doAnCameraEffect();
    void tweenOnUpdateCallBack(float newValue);
    void rescale();
    // The shop's selected character, if one is waiting to be shown.
    void applySelectedCharacter();
    void setCharacter(GameObject* cloneCharacter);
    // How many times the character model has been replaced: what hangs on the old one (the
    // vacuum) is freed at the end of the frame it happens in.
    unsigned modelChanges() const { return modelChanges_; }
    // The effect copies made at creation, a few per template.
    EffectPool* effectPool() const { return effectPool_; }

private:
    void startLightTween(float from, float to, float duration, int ease);

    Component& host_;
    RunnerMotion& motion_;
    RunnerEvents& events_;
    const RunnerServices& services_;
    EffectPool* effectPool_ = nullptr;
    GameObject* camera_ = nullptr; // "Main Camera", found when the effects are set up
    unsigned modelChanges_ = 0;
};

} // namespace canopy
