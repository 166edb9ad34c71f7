/*
 * Registers the zone component; its registration body binds no fields or operations.
 */
#include "menus/TutorialTrigger.h"

namespace canopy {

CANOPY_REGISTER(TutorialTrigger, Component) {}

} // namespace canopy
