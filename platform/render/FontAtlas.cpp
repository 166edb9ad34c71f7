/*
 * Packs the glyphs of two font faces into one coverage image with stb_truetype and answers glyph
 * metrics in em. load reads the files and tries bake at growing sizes; when the regular file
 * cannot be read or no size works, makeFallback fills the same members with boxes. Both fill
 * faces_, which glyph() searches through lookup, and whiteUv_, which must point at full coverage.
 * halved works on its arguments alone.
 */
#include "platform/render/FontAtlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <stb_truetype.h>

#include "platform/base/Log.h"

namespace canopy {

namespace {

constexpr int kPadding = 4; // keeps neighbours apart in the smaller mip levels
constexpr int kWhite = 4;   // side of the full-coverage block

// Typographic marks, arrows and symbols labels are likely to use beyond Latin-1.
constexpr char32_t kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                               0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0xFFFD};

// A font file whole, in one read (a character at a time was most of the font's loading). Only a
// regular file of a font's size: a directory or a device named by mistake is refused.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    constexpr std::uintmax_t kMaxFontBytes = 64u << 20;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxFontBytes) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.resize(size_t(size));
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
    out.resize(size_t(f.gcount()));
    return !out.empty();
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0; }

} // namespace

// Latin slots are indexed directly, and one with neither advance nor visibility counts as absent.
// The extra list is searched by bisection, so it has to stay sorted by code point.
const Glyph* FontAtlas::lookup(const Face& f, char32_t cp) const {
    if (cp < f.latin.size()) {
        const Glyph& g = f.latin[cp];
        return (g.advance > 0.f || g.visible) ? &g : nullptr;
    }
    auto it = std::lower_bound(f.extra.begin(), f.extra.end(), cp,
                               [](const std::pair<char32_t, Glyph>& e, char32_t c) { return e.first < c; });
    return it != f.extra.end() && it->first == cp ? &it->second : nullptr;
}

// Line breaks yield an empty glyph before any lookup, as they would otherwise turn into '?'. If
// the face lacks '?' as well, the result is empty too.
Glyph FontAtlas::glyph(char32_t cp, bool bold) const {
    const Face& f = faces_[bold && faces_[1].loaded ? 1 : 0];
    if (cp == U'\n' || cp == U'\r') return Glyph{};
    if (const Glyph* g = lookup(f, cp)) return *g;
    if (const Glyph* g = lookup(f, U'?')) return *g;
    return Glyph{};
}

void FontAtlas::makeFallback() {
    // Box glyphs of the shape BoxGlyphMetrics uses, drawn with the white block.
    width_ = height_ = 8;
    pixels_.assign(size_t(width_ * height_), 255);
    whiteUv_ = {0.5f, 0.5f};
    ascent_ = 0.8f;
    descent_ = 0.2f;
    lineGap_ = 0.f;
    for (int b = 0; b < 2; ++b) {
        Face& f = faces_[b];
        f.latin.assign(256, Glyph{});
        f.extra.clear();
        for (char32_t c = 32; c < 256; ++c) {
            Glyph g;
            g.advance = b ? 0.65f : 0.6f;
            g.visible = !isBlank(c);
            if (g.visible) {
                g.boxMin = {0.05f, 0.f};
                g.boxMax = {g.advance - 0.05f, 0.7f};
                g.uvMin = g.uvMax = whiteUv_;
            }
            f.latin[c] = g;
        }
        f.loaded = true;
    }
}

// A false return may leave pixels_ and faces_ partly filled; load follows it with another bake or
// makeFallback, which write them afresh.
bool FontAtlas::bake(const std::vector<uint8_t>& regular, const std::vector<uint8_t>* bold, int w, int h) {
    // The glyphs take the top h rows; the white block sits in the rows below them.
    const int total = h + kWhite;
    pixels_.assign(size_t(w) * size_t(total), 0);
    stbtt_pack_context pc;
    // The packer is told of h rows only, so no glyph lands in the white rows; for 1024 x 1024 the
    // image has 1028 rows. It writes straight into pixels_, which must not be resized before
    // stbtt_PackEnd.
    if (!stbtt_PackBegin(&pc, pixels_.data(), w, h, w, kPadding, nullptr)) return false;

    bool ok = true;
    const std::vector<uint8_t>* data[2] = {&regular, bold ? bold : &regular};
    for (int b = 0; b < 2 && ok; ++b) {
        stbtt_fontinfo info;
        const unsigned char* bytes = data[b]->data();
        if (!stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
            ok = false;
            break;
        }
        // Only code points the face has; the rest fall back to '?'.
        std::vector<int> cps;
        // Codes 127 to 159 are controls and are left out. The two spaces are packed even when the
        // face has no glyph for them, so that they do not become '?'.
        for (int c = 32; c < 256; ++c)
            if (c < 127 || c >= 160)
                if (stbtt_FindGlyphIndex(&info, c) != 0 || c == 32 || c == 160) cps.push_back(c);
        for (char32_t c : kExtra)
            if (stbtt_FindGlyphIndex(&info, int(c)) != 0) cps.push_back(int(c));
        std::vector<stbtt_packedchar> packed(cps.size());
        stbtt_pack_range range{};
        // A point size scales by the em square, not by ascent to descent, so dividing by kBakeSize
        // below gives em.
        range.font_size = STBTT_POINT_SIZE(kBakeSize);
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = int(cps.size());
        range.chardata_for_range = packed.data();
        if (!stbtt_PackFontRanges(&pc, bytes, 0, &range, 1)) {
            ok = false;
            break;
        }
        // Line metrics come from the regular face alone and serve bold text as well. A font's
        // descent is negative below the baseline, hence the sign change.
        if (b == 0) {
            int asc = 0, desc = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
            const float em = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
            ascent_ = float(asc) * em;
            descent_ = -float(desc) * em;
            lineGap_ = float(gap) * em;
        }
        Face& f = faces_[b];
        f.latin.assign(256, Glyph{});
        f.extra.clear();
        const float s = 1.f / kBakeSize;
        for (size_t i = 0; i < cps.size(); ++i) {
            const stbtt_packedchar& p = packed[i];
            Glyph g;
            g.advance = p.xadvance * s;
            g.visible = !isBlank(char32_t(cps[i])) && p.x1 > p.x0 && p.y1 > p.y0;
            if (g.visible) {
                // stb measures down from the baseline; layout measures up.
                g.boxMin = {p.xoff * s, -p.yoff2 * s};
                // A glyph from yoff -36 to yoff2 0, at 48 pixels per em, reaches from 0 up to 0.75
                // em.
                g.boxMax = {p.xoff2 * s, -p.yoff * s};
                // Rows run downwards, so the bottom edge y1 pairs with boxMin. The division is by
                // total, since the texture includes the white rows.
                g.uvMin = {float(p.x0) / float(w), float(p.y1) / float(total)};
                g.uvMax = {float(p.x1) / float(w), float(p.y0) / float(total)};
            }
            const auto cp = char32_t(cps[i]);
            if (cp < 256) f.latin[cp] = g;
            else f.extra.emplace_back(cp, g);
        }
        std::sort(f.extra.begin(), f.extra.end(), [](auto& a, auto& b2) { return a.first < b2.first; });
        // Without a bold file the second face stays unloaded, and glyph() takes the first.
        f.loaded = b == 0 || bold != nullptr;
    }
    // Reached on failure too, because the loop breaks instead of returning, so the packer's memory
    // is released.
    stbtt_PackEnd(&pc);
    if (!ok) return false;
    for (int y = h; y < total; ++y) std::fill_n(pixels_.begin() + ptrdiff_t(y) * w, kWhite, uint8_t(255));
    width_ = w;
    height_ = total;
    // The centre of the block, (2 / 1024, 1026 / 1028) for the smallest atlas, so linear filtering
    // at full size touches white texels only.
    whiteUv_ = {float(kWhite) * 0.5f / float(w), (float(h) + float(kWhite) * 0.5f) / float(total)};
    return true;
}

std::vector<uint8_t> FontAtlas::halved(const std::vector<uint8_t>& pixels, int w, int h) {
    const int hw = std::max(w / 2, 1), hh = std::max(h / 2, 1);
    std::vector<uint8_t> out(size_t(hw) * size_t(hh));
    for (int y = 0; y < hh; ++y) {
        const uint8_t* r0 = pixels.data() + size_t(std::min(2 * y, h - 1)) * size_t(w);
        const uint8_t* r1 = pixels.data() + size_t(std::min(2 * y + 1, h - 1)) * size_t(w);
        uint8_t* o = out.data() + size_t(y) * size_t(hw);
        for (int x = 0; x < hw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            // Adding 2 rounds to the nearest value: 10, 11, 11 and 11 sum to 43 and give 11, not
            // 10.
            o[x] = uint8_t((r0[x0] + r0[x1] + r1[x0] + r1[x1] + 2) / 4);
        }
    }
    return out;
}

bool FontAtlas::load(const std::string& regularPath, const std::string& boldPath) {
    hasFont_ = false;
    std::vector<uint8_t> regular, bold;
    if (!readFile(regularPath, regular)) {
        logLine("Font \"", regularPath, "\" cannot be read (install fonts-dejavu-core); labels are drawn as blocks");
        makeFallback();
        return false;
    }
    const bool haveBold = readFile(boldPath, bold);
    if (!haveBold) logLine("Font \"", boldPath, "\" cannot be read; bold labels use the regular face");
    // The smallest atlas that holds all the glyphs wins; data that cannot be parsed fails at each
    // size and ends in the fallback.
    for (auto [w, h] : {std::pair{1024, 1024}, {2048, 1024}, {2048, 2048}}) {
        if (bake(regular, haveBold ? &bold : nullptr, w, h)) {
            hasFont_ = true;
            return true;
        }
    }
    logLine("Font \"", regularPath, "\" could not be baked (not a TrueType font?); labels are drawn as blocks");
    makeFallback();
    return false;
}

} // namespace canopy
