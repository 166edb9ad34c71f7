#pragma once
// The villain chase after a stumble. Not built yet: it stays idle; a reset does nothing.
#include "platform/core/Component.h"

namespace canopy {

enum class CriticalModeState { Idle = 0, onEnter = 1, onExit = 2 };

class CriticalModeController : public Component {
    CANOPY_COMPONENT(CriticalModeController)
public:
    static inline CriticalModeController* instance = nullptr;
    static CriticalModeController* Instance() { return instance; }
    CriticalModeState currentState = CriticalModeState::Idle;

    void awake() override;
    void onDestroy() override;
    void Reset();
};

} // namespace canopy
