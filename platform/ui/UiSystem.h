#pragma once
// The pointer side of the interface: which element is under the pointer, and clicks.
//
// Hit test. Every enabled Canvas on an active object (and under no disabled canvas) is searched;
// canvases are taken in draw order (Canvas::drawsAbove) and, inside one, objects in hierarchy
// order, later siblings and children on top. The top-most object under the point that catches
// the pointer wins: one with an active Button, or an Image or Text with raycastTarget set.
// A nested canvas is searched as a canvas of its own. The click then goes to the first active
// and enabled Button on that object or above it (up to the canvas), and only if it is
// interactable; so a panel image blocks the buttons beneath it, and a button's caption or icon
// passes the press on to its button.
//
// Clicks. A click is a press and a release over the same button, as players expect: sliding
// off a button before letting go cancels it. This runs in frameBegin, after the driver fed the
// frame's input and before physics and updates, so the click's callbacks are seen by the same
// frame's game steps. A press and a release inside one frame click too (a quick tap between
// two frames); since the input only keeps the last position, both are tested there.
//
// Nothing here allocates once running; the hit test walks canvases only when the pointer goes
// down or up, or is held after a press on a button.
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"

namespace canopy {

class Button;
class GameObject;

class UiSystem : public EngineService {
public:
    static UiSystem& get();
    // Hooks into the frame loop; once is enough (repeats do nothing).
    void install();
    void uninstall();

    // The interactable button a click at the point would reach, or none.
    Button* hitTest(glm::vec2 screenPoint) const;
    // The top-most object catching the pointer at the point, or none.
    GameObject* raycast(glm::vec2 screenPoint) const;
    // Screen centre of the Button at an object path ("Canvas/MainMenu/Play Button") of the
    // active scene, else of the objects that survive scene loads; none when the path has no
    // object, or the object no Button or RectTransform. Inactive buttons are found too (a
    // tap there then reaches whatever is under it).
    std::optional<glm::vec2> buttonCentre(std::string_view objectPath) const;
    // The button a press began on, while it lasts.
    Button* pressedButton() const { return pressed_; }

    void frameBegin() override;
    void engineReset() override;

    // A button going away (disabled, destroyed) drops its press.
    void forget(Button* b);

private:
    UiSystem() = default;
    void pointerFrame();
    void press(glm::vec2 p);
    void release(glm::vec2 p);

    Button* pressed_ = nullptr;
    bool pointerWasDown_ = false; // at the end of the previous frame
};

} // namespace canopy
