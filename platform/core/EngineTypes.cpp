/*
 * Registers PanelTween's type through its staticType(), for use in scene files.
 */
#include "platform/core/EngineTypes.h"

#include "platform/tween/PanelTween.h"

namespace canopy {
void registerEngineTypes() { PanelTween::staticType(); }
} // namespace canopy
