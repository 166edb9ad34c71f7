#pragma once
// Placement of an interface object inside its parent's rectangle.
//
// Layout runs from the canvas down. The parent rectangle P (in canvas units) gives the anchor
// box: its corners are P.min + anchorMin * P.size and P.min + anchorMax * P.size. The rect is
// the anchor box grown by sizeDelta, placed so that its pivot point sits at the pivot point of
// the anchor box moved by anchoredPosition plus the transform's localPosition x/y. The
// transform's localScale x/y then scales the rect, and everything below it, about the pivot.
// Panel tweens move localPosition and localScale, so they slide and scale panels without
// touching the layout values. Rotation and z are not used by the interface.
//
// The parent rectangle is that of the nearest ancestor with a RectTransform; an object with a
// Canvas is a root that fills the screen; ancestors with neither are passed through. With no
// canvas above, the screen itself (in pixels, scale 1) is the parent.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace canopy {

class Canvas;

// A rect in layout units and the map from those units to screen pixels: screen = offset + scale * p.
struct RectLayout {
    Rect rect;
    glm::vec2 scale{1.f};
    glm::vec2 offset{0.f};

    glm::vec2 toScreen(glm::vec2 p) const { return offset + scale * p; }
    // The rect in screen pixels (min/max in order even under a negative scale).
    Rect screenRect() const;
};

class RectTransform : public Component {
    CANOPY_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 anchoredPosition{0.f, 0.f};

    // Where the rect goes on a landscape screen (at least kLandscapeAspect times as wide as tall),
    // so a panel can stand aside and leave the middle to the game: each landscape value the scene
    // sets replaces its portrait value there; one left unset keeps the portrait value. Screens
    // nearer square keep the portrait layout, which fits them.
    static constexpr float kLandscapeAspect = 1.3f;
    static constexpr float kUnset = -1e30f;
    static bool landscapeScreen();
    glm::vec2 landscapeAnchorMin{kUnset};
    glm::vec2 landscapeAnchorMax{kUnset};
    glm::vec2 landscapePivot{kUnset};
    glm::vec2 landscapeSizeDelta{kUnset};
    glm::vec2 landscapePosition{kUnset};
    bool hasLandscape() const;

    // The rect in screen pixels, y up, through every parent up to the canvas.
    Rect worldRect() const;
    RectLayout layout() const;
    bool containsScreenPoint(glm::vec2 p) const { return worldRect().contains(p); }

    void setAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
    void setSizeDelta(glm::vec2 s) { sizeDelta = s; }

    // This rect placed in a given parent layout (a walk from the canvas down reuses the
    // parent's result instead of climbing the chain for every object).
    RectLayout placeIn(const RectLayout& parent) const;

    // Layout of any object: its own rect when it has a RectTransform, the canvas when it has a
    // Canvas, otherwise its parent's.
    static RectLayout layoutOf(const GameObject* o);
    static RectLayout canvasLayout(const Canvas& c);
};

} // namespace canopy
