#pragma once
// A text label. With richText on, <color=...> marks colour parts of the text (see RichText.h).
// fontSize is in canvas units, so labels scale with the canvas. Lines break at '\n' and, with
// wrap on, at the last space that keeps a line inside the rect (a word wider than the rect is
// broken where it overflows). Text may overflow the rect vertically; it is not clipped.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Value.h"
#include "platform/ui/UiEnumTraits.h"

namespace canopy {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Component {
    CANOPY_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 40;
    Color colour{};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.f;
    // Labels let the pointer through unless asked, so a caption never blocks its own button.
    bool raycastTarget = false;

    void setText(std::string t) { text = std::move(t); }
    void setColour(Color c) { colour = c; }
    void setFontSize(int s) { fontSize = s; }

    // The text without colour marks (or as written when richText is off).
    std::string plainText() const;

    void awake() override;
};

template <>
struct FieldTraits<TextAlignment, void> {
    static constexpr const char* name = "textAlignment";
    static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
    static void load(const nlohmann::json& v, TextAlignment& out, LoadContext& ctx) {
        detail::NamedEnum<TextAlignment, 9>::load(v, out, ctx, names);
    }
    static void copy(const TextAlignment& s, TextAlignment& d, const CopyContext&) { d = s; }
    static nlohmann::json save(const TextAlignment& v) { return detail::NamedEnum<TextAlignment, 9>::save(v, names); }
};

} // namespace canopy
