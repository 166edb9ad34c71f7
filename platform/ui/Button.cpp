/*
 * Turns a button's pressed and interactable state into a tint on its face, and gates clicks. Each
 * method that changes that state ends in applyTint, and lateUpdate runs it again to pick up fields
 * written directly. The destructor and onDisable both call UiSystem::forget with this button.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace canopy {

CANOPY_REGISTER(Button, Component) {
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
    t.field("targetImage", &Button::targetImage);
    t.field("normalColour", &Button::normalColour);
    t.field("pressedColour", &Button::pressedColour);
    t.field("disabledColour", &Button::disabledColour);
    t.field("navigable", &Button::navigable);
    t.field("defaultFocus", &Button::defaultFocus);
    t.field("backButton", &Button::backButton);
    t.op("click", &Button::click);
    t.op("setInteractable", &Button::setInteractable);
}

Button::~Button() { UiSystem::get().forget(this); }

void Button::awake() {
    if (!targetImage) targetImage = getComponent<Image>();
    applyTint();
}

// Code may add the face after the button; look once more before the first frame.
void Button::start() {
    if (!targetImage) targetImage = getComponent<Image>();
    applyTint();
}

bool Button::click() {
    if (!canClick()) return false;
    onClick.invoke();
    return true;
}

void Button::setInteractable(bool on) {
    interactable = on;
    applyTint();
}

void Button::lateUpdate() { applyTint(); }

void Button::onDisable() {
    UiSystem::get().forget(this);
    // Cleared before the tint is applied, so a button disabled in mid-press does not come back in
    // pressedColour.
    pressed_ = false;
    applyTint();
}

void Button::setPressed(bool p) {
    pressed_ = p;
    applyTint();
}

void Button::applyTint() {
    if (!targetImage) return;
    // Disabled outranks pressed: setInteractable(false) during a press shows disabledColour
    // although pressed_ stays true.
    targetImage->tint = !interactable ? disabledColour : pressed_ ? pressedColour : normalColour;
}

} // namespace canopy
