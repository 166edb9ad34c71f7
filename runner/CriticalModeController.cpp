#include "runner/CriticalModeController.h"

#include "platform/core/Scene.h"

namespace canopy {

CANOPY_REGISTER(CriticalModeController, Component) { t.op("Reset", &CriticalModeController::Reset); }

void CriticalModeController::awake() {
    if (instance && instance != this) {
        destroy(gameObject());
        return;
    }
    instance = this;
}

void CriticalModeController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CriticalModeController::Reset() { currentState = CriticalModeState::Idle; }

} // namespace canopy
