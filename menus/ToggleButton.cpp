/*
 * Sends each switch down one of two mirrored paths, doToggleOn or doToggleOff, which set the
 * state, slide the knob, store the preference and then run the callbacks. A stored 1 takes the
 * same path in start, so onToggleOn also runs on load.
 */
#include "menus/ToggleButton.h"

#include "platform/store/Store.h"
#include "platform/tween/PanelTween.h"

namespace canopy {

CANOPY_REGISTER(ToggleButton, Component) {
    t.field("toggleTween", &ToggleButton::toggleTween);
    t.field("togglePref", &ToggleButton::togglePref);
    t.field("toggleState", &ToggleButton::toggleState);
    t.field("onToggleOn", &ToggleButton::onToggleOn);
    t.field("onToggleOff", &ToggleButton::onToggleOff);
    t.op("toggleSwitch", &ToggleButton::toggleSwitch);
    t.op("doToggleOn", &ToggleButton::doToggleOn);
    t.op("doToggleOff", &ToggleButton::doToggleOff);
}

void ToggleButton::start() {
    // Only a stored 1 changes anything: otherwise the switch shows the state it was configured with.
    if (!togglePref.empty() && Store::get().getInt(togglePref, 0) == 1) doToggleOn();
}

// The callbacks come last, so a handler reading toggleState or the stored value sees the new one.
// Nothing checks for being on already: a repeated call runs them again.
void ToggleButton::doToggleOn() {
    toggleState = true;
    if (toggleTween) toggleTween->PlayForward();
    if (!togglePref.empty()) Store::get().setInt(togglePref, 1);
    onToggleOn.invoke();
}

void ToggleButton::doToggleOff() {
    toggleState = false;
    if (toggleTween) toggleTween->PlayReverse();
    if (!togglePref.empty()) Store::get().setInt(togglePref, 0);
    onToggleOff.invoke();
}

void ToggleButton::toggleSwitch() {
    if (toggleState) doToggleOff();
    else doToggleOn();
}

} // namespace canopy
