#pragma once
// The villain chase after a stumble. Not built yet: it stays idle; a reset does nothing.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"

namespace canopy {

enum class CriticalModeState { Idle = 0, onEnter = 1, onExit = 2 };
// The state's name as the code spells it ("Idle", "onEnter", "onExit"), for the trace.
const char* criticalModeStateName(CriticalModeState s);

class CriticalModeController : public Component {
    CANOPY_COMPONENT(CriticalModeController)
public:
    static inline CriticalModeController* instance = nullptr;
    static CriticalModeController* Instance() { return instance; }
    CriticalModeState currentState = CriticalModeState::Idle;

    void awake() override;
    void onDestroy() override;
    void Reset();
    // The chase state in every trace frame line, while there is a critical mode.
    static void traceFields(nlohmann::ordered_json& frame);
};

} // namespace canopy
