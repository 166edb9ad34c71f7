#include "runner/CriticalModeController.h"

#include <nlohmann/json.hpp>

#include "platform/core/Scene.h"
#include "platform/core/Trace.h"

namespace canopy {

CANOPY_REGISTER(CriticalModeController, Component) {
    Trace::addFrameFields(&CriticalModeController::traceFields);
    t.op("Reset", &CriticalModeController::Reset);
}

const char* criticalModeStateName(CriticalModeState s) {
    switch (s) {
    case CriticalModeState::Idle: return "Idle";
    case CriticalModeState::onEnter: return "onEnter";
    case CriticalModeState::onExit: return "onExit";
    }
    return "Idle";
}

void CriticalModeController::traceFields(nlohmann::ordered_json& j) {
    if (instance) j["critical"] = criticalModeStateName(instance->currentState);
}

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
