/*
 * Works out what part of an image shows and in which colour. Horizontal and Vertical fills shrink
 * the rectangle in filledRect, while Radial keeps it whole and is described by a start angle and a
 * signed sweep. These read the amount through fill, because fillAmount can be set directly without
 * passing setFillAmount.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Log.h"
#include "platform/ui/ColourMath.h"

namespace canopy {

CANOPY_REGISTER(Image, Component) {
    t.field("colour", &Image::colour);
    t.field("sprite", &Image::sprite);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("raycastTarget", &Image::raycastTarget);
    t.op("setFillAmount", &Image::setFillAmount);
    t.op("setColour", &Image::setColour);
    t.op("setSprite", &Image::setSprite);
}

void Image::awake() {
    // Radial can start from four sides, the straight fills from two ends.
    const int origins = fillMethod == FillMethod::Radial ? 4 : 2;
    if (fillOrigin < 0 || fillOrigin >= origins) {
        logLine("Image \"", objectPath(gameObject()), "\": fillOrigin ", fillOrigin, " is not valid for this fill (0..",
                origins - 1, "); using 0");
        fillOrigin = 0;
    }
}

Color Image::displayColour() const { return multiply(colour, tint); }

// A NaN fails the comparison and so gives 0.
float Image::fill() const { return fillAmount >= 0.f ? std::min(fillAmount, 1.f) : 0.f; }

void Image::setFillAmount(float f) { fillAmount = f >= 0.f ? std::min(f, 1.f) : 0.f; }

Rect Image::filledRect(const Rect& full) const {
    const float f = fill();
    Rect r = full;
    switch (fillMethod) {
    case FillMethod::Horizontal:
        // A rectangle from x = 100 to 300 filled to 0.25 from the right starts at 300 - 50 = 250.
        if (fillOrigin == 1) r.min.x = full.max.x - full.width() * f;
        else r.max.x = full.min.x + full.width() * f;
        break;
    case FillMethod::Vertical:
        if (fillOrigin == 1) r.min.y = full.max.y - full.height() * f;
        else r.max.y = full.min.y + full.height() * f;
        break;
    case FillMethod::Radial:
        break;
    }
    return r;
}

float Image::radialStartAngle() const {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (fillOrigin) {
    case 1: return 0.f;
    case 2: return 0.5f * pi;
    case 3: return pi;
    default: return -0.5f * pi;
    }
}

// A quarter fill clockwise from the top starts at pi/2 and sweeps -pi/2, ending at the right.
float Image::radialSweep() const {
    const float s = 2.f * std::numbers::pi_v<float> * fill();
    return fillClockwise ? -s : s;
}

} // namespace canopy
