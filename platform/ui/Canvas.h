#pragma once
// The root of an interface: a screen-space layer that fills the whole screen.
//
// Children are laid out in canvas units. A canvas is designed at its reference resolution
// (1080x1920, portrait) and scaled uniformly to the real screen; by default it matches the
// width, so a layout never spills sideways and taller screens simply get more room at the top
// and bottom. matchWidthOrHeight blends towards matching the height (1), on a log scale so
// that a screen twice as wide and half as tall as the reference keeps scale 1 at 0.5.
//
// Canvases draw and take the pointer in sortOrder (higher on top); equal orders fall back to
// the hierarchy (later on top). Only enabled canvases on active objects are listed.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace canopy {

class Canvas : public Component {
    CANOPY_COMPONENT(Canvas)
public:
    ~Canvas() override;

    glm::vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f; // 0 = match width, 1 = match height
    int sortOrder = 0;

    // Canvas units -> screen pixels.
    float scaleFactor() const;
    // The canvas in canvas units: the screen size divided by the scale factor.
    glm::vec2 size() const;
    // The whole screen, in pixels.
    Rect screenRect() const;

    // True when a draws on top of b (sort order, then hierarchy order).
    static bool drawsAbove(const Canvas& a, const Canvas& b);
    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void unlist();
};

} // namespace canopy
