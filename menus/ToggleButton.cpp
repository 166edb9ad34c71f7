/*
 * Keeps a switch's state, knob, label and stored value in step. A press goes through
 * toggleSwitch() to doToggleOn() or doToggleOff(), which update all four and then run the matching
 * list. start() takes that same path for a stored 1, whereas onEnable() only catches up with a
 * value changed elsewhere.
 */
#include "menus/ToggleButton.h"

#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"

namespace canopy {

CANOPY_REGISTER(ToggleButton, Component) {
    t.field("toggleTween", &ToggleButton::toggleTween);
    t.field("togglePref", &ToggleButton::togglePref);
    t.field("toggleState", &ToggleButton::toggleState);
    t.field("onToggleOn", &ToggleButton::onToggleOn);
    t.field("onToggleOff", &ToggleButton::onToggleOff);
    t.field("stateLabel", &ToggleButton::stateLabel);
    t.field("onText", &ToggleButton::onText);
    t.field("offText", &ToggleButton::offText);
    t.op("toggleSwitch", &ToggleButton::toggleSwitch);
    t.op("doToggleOn", &ToggleButton::doToggleOn);
    t.op("doToggleOff", &ToggleButton::doToggleOff);
}

void ToggleButton::start() {
    // Until this is set onEnable() does nothing, which leaves the first reading of the store to
    // the full path below, callbacks included.
    started_ = true;
    // Only a stored 1 changes anything: otherwise the switch shows the state it was configured with.
    if (!togglePref.empty() && services().store.getInt(togglePref, 0) == 1) doToggleOn();
    showState();
}

void ToggleButton::onEnable() {
    if (!started_ || togglePref.empty()) return;
    const bool stored = services().store.getInt(togglePref, 0) == 1;
    // Also keeps the knob from sliding again each time an unchanged switch is shown.
    if (stored == toggleState) return;
    toggleState = stored;
    if (toggleTween) {
        if (stored) toggleTween->PlayForward();
        else toggleTween->PlayReverse();
    }
    showState();
}

void ToggleButton::showState() {
    if (stateLabel) stateLabel->setText(toggleState ? onText : offText);
}

void ToggleButton::doToggleOn() {
    toggleState = true;
    if (toggleTween) toggleTween->PlayForward();
    if (!togglePref.empty()) services().store.setInt(togglePref, 1);
    showState();
    // Runs last, so a callback that reads the store or toggleState finds the new value.
    onToggleOn.invoke();
}

void ToggleButton::doToggleOff() {
    toggleState = false;
    if (toggleTween) toggleTween->PlayReverse();
    if (!togglePref.empty()) services().store.setInt(togglePref, 0);
    showState();
    onToggleOff.invoke();
}

void ToggleButton::toggleSwitch() {
    if (toggleState) doToggleOff();
    else doToggleOn();
}

} // namespace canopy
