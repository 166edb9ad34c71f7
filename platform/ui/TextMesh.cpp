/*
 * Turns a label into quads: the text is cut into colour spans, decoded into glyphs, broken into
 * lines, then placed line by line according to the alignment. refresh() compares the label with
 * the inputs saved from the last build and, when they differ, runs build() and then
 * applyEffects(). Effects edit the finished mesh in place, so each rebuild starts from a cleared
 * one and their changes never pile up.
 */
#include "platform/ui/TextMesh.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/ui/GlyphMetrics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextMeshEffect.h"

namespace canopy {

CANOPY_REGISTER(TextMesh, Component) {}

namespace {

struct LaidChar {
    char32_t codepoint;
    Color colour;
    Glyph glyph;
};

// A half-open range of Scratch::chars. The newline or blank at which a line was broken belongs to
// neither line.
struct Line {
    size_t begin, end;
};

// Layout buffers shared by every build: the loop is single-threaded and a build never nests.
struct Scratch {
    std::vector<RichTextSpan> spans;
    std::vector<LaidChar> chars;
    std::vector<Line> lines;
    Scratch() {
        spans.reserve(16);
        chars.reserve(256);
        lines.reserve(16);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == 0xA0; }

// One code point from UTF-8 at s[i], advancing i. A malformed sequence gives U+FFFD for its
// first byte, so a stray byte shows as one replacement character.
char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The high bits of the first byte tell how many bytes follow, and its low bits begin the code
    // point. For C3 A9, 0x03 shifted left by 6 and joined with 0x29 gives U+00E9.
    if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07;
    else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the sequence's last byte, so it must lie inside the text.
    if (i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

} // namespace

void TextMesh::awake() {
    mesh.vertices.reserve(64 * 4);
    mesh.indices.reserve(64 * 6);
}

void TextMesh::build(const Text& text, glm::vec2 rectSize, const GlyphMetrics& metrics, TextMeshData& out) {
    out.clear();
    Scratch& sc = scratch();
    sc.chars.clear();
    sc.lines.clear();

    const std::string_view src = text.text;
    if (text.richText) {
        parseRichTextSpans(src, sc.spans);
    } else {
        sc.spans.clear();
        // One uncoloured span over the whole text lets the loop below serve both cases.
        if (!src.empty()) sc.spans.push_back({0, src.size(), {}, false});
    }

    // Clamped here too, since setFontSize() can store a smaller value after awake() has run.
    const float size = float(std::max(text.fontSize, 1));
    const Color base = text.colour;
    for (const auto& sp : sc.spans) {
        const std::string_view part = src.substr(sp.begin, sp.length);
        Color c = base;
        if (sp.hasColour) c = {sp.colour.r, sp.colour.g, sp.colour.b, sp.colour.a * base.a};
        for (size_t i = 0; i < part.size();) {
            const char32_t cp = decodeUtf8(part, i);
            sc.chars.push_back({cp, c, metrics.glyph(cp, text.bold)});
        }
    }
    const size_t n = sc.chars.size();
    out.characterCount = int(n);
    if (n == 0) return;

    // Line breaks: at '\n', and with wrap at the last blank that keeps the line inside the
    // rect; a line with no blank to break at is cut before the character that overflows.
    const float maxWidth = rectSize.x;
    // A width of zero, as for an object with no RectTransform, turns wrapping off; otherwise every
    // visible character would get a line of its own.
    const bool wrap = text.wrap && maxWidth > 0.f;
    constexpr float kSlack = 1e-3f; // an exact fit stays on its line
    size_t start = 0;
    size_t lastBlank = SIZE_MAX;
    float width = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const LaidChar& ch = sc.chars[i];
        if (ch.codepoint == U'\n') {
            sc.lines.push_back({start, i});
            start = i + 1;
            width = 0.f;
            lastBlank = SIZE_MAX;
            continue;
        }
        const float adv = ch.glyph.advance * size;
        // i > start keeps at least one character on each line, even one wider than the rect.
        // Blanks never cause a break and may hang over the edge. With every advance 20 and a width
        // of 100, "aaa bbb" breaks at the second b, giving "aaa" and "bbb".
        if (wrap && i > start && !isBlank(ch.codepoint) && width + adv > maxWidth + kSlack) {
            // A blank at the very start of the line is no use as a break, because it would leave
            // an empty line.
            if (lastBlank != SIZE_MAX && lastBlank > start) {
                sc.lines.push_back({start, lastBlank});
                start = lastBlank + 1;
                width = 0.f;
                // The characters after the blank were counted on the old line, so the new line's
                // width is summed again; the current character is added below.
                for (size_t k = start; k < i; ++k) width += sc.chars[k].glyph.advance * size;
            } else {
                sc.lines.push_back({start, i});
                start = i;
                width = 0.f;
            }
            lastBlank = SIZE_MAX;
        }
        if (isBlank(ch.codepoint)) lastBlank = i;
        width += adv;
    }
    // Always adds the last line, so a text ending in '\n' has an empty final line and the count is
    // at least 1, which lines - 1 below relies on.
    sc.lines.push_back({start, n});

    const float ascent = metrics.ascent() * size;
    const float descent = metrics.descent() * size;
    const float lineHeight = (ascent + descent + metrics.lineGap() * size) * text.lineSpacing;
    const size_t lines = sc.lines.size();
    // Line spacing stretches only the steps between baselines, so a single line has the same
    // height at any spacing.
    const float blockHeight = float(lines - 1) * lineHeight + ascent + descent;
    // Relies on TextAlignment listing its values row by row: MiddleRight is 5, giving row 1 and
    // column 2.
    const int row = int(text.alignment) / 3; // 0 upper, 1 middle, 2 lower
    const int col = int(text.alignment) % 3; // 0 left, 1 centre, 2 right
    // The y of the block's upper edge, measured up from the rect's bottom. In the middle row, a
    // block of 60 in a rect of 100 has its top at 80, leaving 20 on either side.
    const float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + blockHeight) * 0.5f : blockHeight;

    out.lineCount = int(lines);
    for (size_t k = 0; k < lines; ++k) {
        const Line& ln = sc.lines[k];
        // Trailing blanks take no room when the line is aligned.
        size_t visibleEnd = ln.end;
        while (visibleEnd > ln.begin && isBlank(sc.chars[visibleEnd - 1].codepoint)) --visibleEnd;
        float lineWidth = 0.f;
        for (size_t i = ln.begin; i < visibleEnd; ++i) lineWidth += sc.chars[i].glyph.advance * size;

        const float baseline = top - ascent - float(k) * lineHeight;
        float pen = col == 0 ? 0.f : col == 1 ? (rectSize.x - lineWidth) * 0.5f : rectSize.x - lineWidth;
        for (size_t i = ln.begin; i < ln.end; ++i) {
            const LaidChar& ch = sc.chars[i];
            const Glyph& g = ch.glyph;
            // An invisible glyph adds no quad but still moves the pen and uses up its index, so
            // character numbers in the mesh can have gaps.
            if (g.visible) {
                const glm::vec2 p0(pen + g.boxMin.x * size, baseline + g.boxMin.y * size);
                const glm::vec2 p1(pen + g.boxMax.x * size, baseline + g.boxMax.y * size);
                const auto first = uint32_t(out.vertices.size());
                const int index = int(i);
                out.vertices.push_back({{p0.x, p0.y}, {g.uvMin.x, g.uvMin.y}, ch.colour, index});
                out.vertices.push_back({{p1.x, p0.y}, {g.uvMax.x, g.uvMin.y}, ch.colour, index});
                out.vertices.push_back({{p1.x, p1.y}, {g.uvMax.x, g.uvMax.y}, ch.colour, index});
                out.vertices.push_back({{p0.x, p1.y}, {g.uvMin.x, g.uvMax.y}, ch.colour, index});
                // The corners run anticlockwise from the bottom left, and the two triangles share
                // the diagonal from corner 0 to corner 2.
                for (uint32_t q : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(first + q);
            }
            pen += g.advance * size;
        }
    }
}

void TextMesh::applyEffects(const GameObject& object, TextMeshData& m) {
    for (const auto& c : object.components())
        if (auto* e = dynamic_cast<TextMeshEffect*>(c.get()); e && e->isActiveAndEnabled()) e->modifyMesh(m);
}

bool TextMesh::refresh(const GlyphMetrics& metrics) {
    const Text* t = getComponent<Text>();
    if (!t) {
        // Empties the mesh once when the Text goes away; later calls report no change.
        if (hadText_) {
            mesh.clear();
            hadText_ = false;
            ++buildCount_;
            return true;
        }
        return false;
    }
    const auto* rt = getComponent<RectTransform>();
    const glm::vec2 size = rt ? rt->layout().rect.size() : glm::vec2(0.f);
    // Metrics are compared by address only, and an effect's settings not at all, so a change
    // inside either needs markDirty().
    const bool same = !dirty_ && hadText_ && text_ == t->text && size_ == size && metrics_ == &metrics &&
                      fontSize_ == t->fontSize && colour_ == t->colour && alignment_ == t->alignment &&
                      lineSpacing_ == t->lineSpacing && bold_ == t->bold && richText_ == t->richText &&
                      wrap_ == t->wrap;
    if (same) return false;

    build(*t, size, metrics, mesh);
    applyEffects(*gameObject(), mesh);

    text_ = t->text;
    size_ = size;
    metrics_ = &metrics;
    fontSize_ = t->fontSize;
    colour_ = t->colour;
    alignment_ = t->alignment;
    lineSpacing_ = t->lineSpacing;
    bold_ = t->bold;
    richText_ = t->richText;
    wrap_ = t->wrap;
    hadText_ = true;
    // Cleared after the effects have run, so a setMeshDirty() call from inside modifyMesh() does
    // not lead to another build.
    dirty_ = false;
    ++buildCount_;
    return true;
}

} // namespace canopy
