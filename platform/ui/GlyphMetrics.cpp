/*
 * Gives each character one fixed box, set in 0.05 em from both sides of its advance: 0.05 to 0.55
 * when regular.
 */
#include "platform/ui/GlyphMetrics.h"

namespace canopy {

Glyph BoxGlyphMetrics::glyph(char32_t c, bool bold) const {
    Glyph g;
    g.advance = bold ? 0.65f : 0.6f;
    g.visible = !(c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0);
    if (g.visible) {
        g.boxMin = {0.05f, 0.f};
        g.boxMax = {g.advance - 0.05f, 0.7f};
        g.uvMax = {1.f, 1.f};
    }
    return g;
}

} // namespace canopy
