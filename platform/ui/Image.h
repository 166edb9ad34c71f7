#pragma once
// A coloured rectangle, optionally showing a sprite, optionally filled only in part.
//
// fillAmount (0..1) cuts the image: Horizontal from the left (fillOrigin 0) or the right (1),
// Vertical from the bottom (0) or the top (1), Radial as a pie sweep around the centre that
// starts at the bottom (0), right (1), top (2) or left (3) and turns clockwise unless
// fillClockwise is false. A fill of 1 shows the whole image whatever the method.
//
// The colour drawn is colour times tint. colour belongs to the content and the game; tint
// belongs to a Button that uses this image as its face, so pressing never overwrites a colour
// the game has set.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiEnumTraits.h"

namespace canopy {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
    CANOPY_COMPONENT(Image)
public:
    Color colour{};
    std::string sprite; // name of the sprite; empty = plain colour
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Catches the pointer, so buttons beneath it cannot be pressed through it.
    bool raycastTarget = true;

    Color tint{}; // set by a Button; not scene data

    Color displayColour() const;
    // fillAmount clamped to 0..1 (a NaN reads as 0).
    float fill() const;
    // The visible part of `full` for Horizontal and Vertical fills; `full` itself for Radial.
    Rect filledRect(const Rect& full) const;
    // Radial fill: start angle (radians, counter-clockwise from +x) and signed sweep
    // (negative = clockwise), 2 pi times the fill.
    float radialStartAngle() const;
    float radialSweep() const;

    void setFillAmount(float f);
    void setColour(Color c) { colour = c; }
    void setSprite(std::string name) { sprite = std::move(name); }

    void awake() override;
};

template <>
struct FieldTraits<FillMethod, void> {
    static constexpr const char* name = "fillMethod";
    static constexpr std::array<const char*, 3> names{"Horizontal", "Vertical", "Radial"};
    static void load(const nlohmann::json& v, FillMethod& out, LoadContext& ctx) {
        detail::NamedEnum<FillMethod, 3>::load(v, out, ctx, names);
    }
    static void copy(const FillMethod& s, FillMethod& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const FillMethod& v) { return detail::NamedEnum<FillMethod, 3>::save(v, names); }
};

} // namespace canopy
