#pragma once
// An on/off switch whose knob slides with a panel tween (forward = on). Its state is persisted under
// togglePref (not at all when that is empty); each change runs onToggleOn or onToggleOff.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"

namespace canopy {

class PanelTween;

class ToggleButton : public Component {
    CANOPY_COMPONENT(ToggleButton)
public:
    PanelTween* toggleTween = nullptr;
    std::string togglePref;
    bool toggleState = false;
    CallbackList onToggleOn;
    CallbackList onToggleOff;

    void start() override;
    void toggleSwitch();
    void doToggleOn();
    void doToggleOff();
};

} // namespace canopy
