#pragma once
// A pressable interface element. A click runs onClick; UiSystem decides when the pointer
// clicked (see UiSystem.h). The button's face (targetImage, by default the Image on the same
// object) is tinted: normalColour, pressedColour while a press that began on the button lasts
// and the pointer is over it, disabledColour while not interactable. The tint multiplies the
// image's own colour and is reapplied every frame, so the game may set `interactable` or the
// image colour directly at any time.
#include "platform/core/Component.h"
#include "platform/reflect/CallbackList.h"
#include "platform/reflect/Value.h"

namespace canopy {

class Image;

class Button : public Component {
    CANOPY_COMPONENT(Button)
public:
    ~Button() override;

    CallbackList onClick;
    bool interactable = true;
    Image* targetImage = nullptr;
    Color normalColour{1.f, 1.f, 1.f, 1.f};
    Color pressedColour{200.f / 255.f, 200.f / 255.f, 200.f / 255.f, 1.f};
    Color disabledColour{200.f / 255.f, 200.f / 255.f, 200.f / 255.f, 0.5f};
    // The keyboard and the pad (UiFocus.h): whether the focus can come here (the run's own
    // buttons are left to the pointer, so the arrows and Space stay the runner's), whether this is
    // its screen's default, and whether the back key presses it.
    bool navigable = true;
    bool defaultFocus = false;
    bool backButton = false;

    // Runs onClick if the button can be clicked now; returns whether it ran.
    bool click();
    bool canClick() const { return interactable && isActiveAndEnabled(); }
    void setInteractable(bool on);
    bool isPressed() const { return pressed_; }

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    friend class UiSystem;
    void setPressed(bool p);
    void applyTint();
    bool pressed_ = false;
};

} // namespace canopy
