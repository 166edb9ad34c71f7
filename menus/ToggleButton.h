#pragma once
// An on/off switch whose knob slides with a panel tween (forward = on). Its state is persisted under
// togglePref (not at all when that is empty); each change runs onToggleOn or onToggleOff. The word
// beside the knob (stateLabel) reads onText or offText ("ON" and "OFF"; a switch whose stored key
// means "off", such as "music_off", swaps them). A switch shown again (the same switch on the menu
// and on the pause screen) takes up the stored state without running its lists.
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
    class Text* stateLabel = nullptr;
    std::string onText = "ON";
    std::string offText = "OFF";

    void start() override;
    void onEnable() override;
    void toggleSwitch();
    void doToggleOn();
    void doToggleOff();

private:
    void showState();
    bool started_ = false;
};

} // namespace canopy
