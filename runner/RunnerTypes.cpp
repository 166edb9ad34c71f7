/*
 * Registers four runner components by calling staticType on each; a further component type needs
 * its own call here.
 */
#include "runner/RunnerTypes.h"

#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "runner/TouchController.h"

namespace canopy {

void registerRunnerTypes() {
    Controller::staticType();
    TouchController::staticType();
    ColliderTrigger::staticType();
    CriticalModeController::staticType();
}

} // namespace canopy
