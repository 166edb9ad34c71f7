#pragma once
// The interface font: DejaVu Sans and DejaVu Sans Bold baked once into one 8-bit coverage atlas
// (Basic Latin, Latin-1 and a few symbols the game's labels use), and the glyph metrics text
// layout asks for (see platform/ui/GlyphMetrics.h), in em with y up.
//
// A 4 x 4 block of full coverage sits below the glyphs (whiteUv), so coloured rectangles and text
// share one texture and one draw call. Without the font files the atlas still answers, with box
// glyphs on the white block, so labels show as blocks instead of vanishing.
// Code points the font lacks are drawn as '?'.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/GlyphMetrics.h"

namespace canopy {

class FontAtlas final : public GlyphMetrics {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Pixels per em in the atlas; larger labels are magnified, smaller ones minified (mipmaps).
    static constexpr float kBakeSize = 48.f;

    // Bakes both faces; false (logged, naming the file) when one cannot be read or parsed, in
    // which case the atlas falls back to box glyphs. A missing bold face falls back to regular.
    bool load(const std::string& regularPath = kRegularPath, const std::string& boldPath = kBoldPath);
    bool hasFont() const { return hasFont_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; } // rows top to bottom
    // The next smaller mip level of an 8-bit image of w x h: max(w / 2, 1) x max(h / 2, 1), each
    // pixel the rounded mean of the 2 x 2 it covers (an odd last row or column is left out, as GL's
    // level sizes are). Made here because the driver's own mipmap generation compiles a shader of
    // its own first, which in a software renderer cost a seventh of a second at start-up.
    static std::vector<uint8_t> halved(const std::vector<uint8_t>& pixels, int w, int h);
    glm::vec2 whiteUv() const { return whiteUv_; }

    Glyph glyph(char32_t codepoint, bool bold) const override;
    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float lineGap() const override { return lineGap_; }

private:
    struct Face {
        std::vector<Glyph> latin;                          // code points 0..255, by code point
        std::vector<std::pair<char32_t, Glyph>> extra;     // sorted by code point
        bool loaded = false;
    };
    const Glyph* lookup(const Face& f, char32_t cp) const;
    void makeFallback();
    bool bake(const std::vector<uint8_t>& regular, const std::vector<uint8_t>* bold, int w, int h);

    Face faces_[2];
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    glm::vec2 whiteUv_{0.f};
    float ascent_ = 0.8f, descent_ = 0.2f, lineGap_ = 0.f;
    bool hasFont_ = false;
};

} // namespace canopy
