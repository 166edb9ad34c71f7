/*
 * Exposes the label's fields and setters by name, brings a font size or line spacing that is too
 * small up to 1 on waking, and gives the text as a reader sees it. The setters store values
 * unchecked.
 */
#include "platform/ui/Text.h"

#include "platform/base/Log.h"
#include "platform/ui/RichText.h"

namespace canopy {

CANOPY_REGISTER(Text, Component) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("colour", &Text::colour);
    t.field("alignment", &Text::alignment);
    t.field("bold", &Text::bold);
    t.field("richText", &Text::richText);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("raycastTarget", &Text::raycastTarget);
    t.op("setText", &Text::setText);
    t.op("setColour", &Text::setColour);
    t.op("setFontSize", &Text::setFontSize);
}

void Text::awake() {
    if (fontSize < 1) {
        logLine("Text \"", objectPath(gameObject()), "\": fontSize ", fontSize, " must be at least 1; using 1");
        fontSize = 1;
    }
    // Written as a negated test so that NaN, which fails every comparison, is replaced as well.
    if (!(lineSpacing > 0.f)) {
        logLine("Text \"", objectPath(gameObject()), "\": lineSpacing ", lineSpacing, " must be above 0; using 1");
        lineSpacing = 1.f;
    }
}

std::string Text::plainText() const { return richText ? stripRichText(text) : text; }

} // namespace canopy
