#pragma once
// The villain chase after a survivable stumble. While it runs (`onEnter`) a second stumble of any kind
// ends the run; the heart gauge on the heads-up display fills as the chase runs out and pulses while it
// lasts. The chase is shorter the faster the runner: its length is recomputed from the runner's speed
// every physics step, 5 s at the start speed of 38 and about 3.2 s at the top speed of 65. The timer
// only runs while a run is in play, so pausing freezes the chase and its gauge.
//
//   Idle --doOnEnter--> onEnter --time reached--> onExit --HideVillains--> Idle;  Reset: any -> Idle.
//
// What the villains do is scene configuration: `onEnterState` brings them into view, `onExitState`
// sends them away and `onReset` hides them. A stumble during `onExit` counts as outside the chase.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class Image;

enum class CriticalModeState { Idle = 0, onEnter = 1, onExit = 2 };
// The state's name as the code spells it ("Idle", "onEnter", "onExit"), for the trace.
const char* criticalModeStateName(CriticalModeState s);

class CriticalModeController : public Component {
    CANOPY_COMPONENT(CriticalModeController)
public:
    using CriticalModeState = ::canopy::CriticalModeState; // also readable as a nested name
    static inline CriticalModeController* instance = nullptr;
    static CriticalModeController* Instance() { return instance; }

    CriticalModeState currentState = CriticalModeState::Idle;
    float criticalModeDuration = 5.f; // the first chase length, before the speed is known
    CallbackList onEnterState;
    CallbackList onExitState;
    CallbackList onReset;
    float timeEplased = 0.f; // seconds of chase so far
    float crmoddur = 5.f;    // current chase length
    Image* heart = nullptr;  // the gauge; its parent object pulses
    GameObject* controller = nullptr; // the object with the runner's Controller

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;

    void doOnEnter();
    void doOnExit();
    void HideVillains();
    void Reset();
    void scaleup();
    void scaledown();
    void scaledownn();
    // The chase state in every trace frame line, while there is a critical mode.
    static void traceFields(nlohmann::ordered_json& frame);

private:
    void pulseTo(float s, const char* next);
    void setFill(float f);
};

} // namespace canopy
