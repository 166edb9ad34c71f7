#pragma once
// What text layout needs to know of a font: per-glyph advance and box, and the line metrics.
// Everything is in em, multiples of the font size, with y up from the baseline. The renderer
// answers from its font atlas; BoxGlyphMetrics answers without any font (tests, and a
// fallback when the font file is missing).
#include <glm/vec2.hpp>

namespace canopy {

struct Glyph {
    float advance = 0.f;
    glm::vec2 boxMin{0.f}, boxMax{0.f}; // relative to the pen on the baseline
    glm::vec2 uvMin{0.f}, uvMax{0.f};   // in the renderer's atlas
    bool visible = false;               // false for spaces and other blanks: no quad
};

class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    virtual Glyph glyph(char32_t codepoint, bool bold) const = 0;
    virtual float ascent() const = 0;  // above the baseline, positive
    virtual float descent() const = 0; // below the baseline, positive
    virtual float lineGap() const { return 0.f; }
};

// Every glyph a box 0.6 em wide (0.65 bold) and 0.7 em tall on the baseline; blanks are
// invisible. Ascent 0.8, descent 0.2.
class BoxGlyphMetrics final : public GlyphMetrics {
public:
    Glyph glyph(char32_t codepoint, bool bold) const override;
    float ascent() const override { return 0.8f; }
    float descent() const override { return 0.2f; }
};

} // namespace canopy
