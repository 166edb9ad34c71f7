/*
 * One left-to-right scan cuts the text into coloured byte ranges, with the open colours held on a
 * fixed-size stack. The joined runs and the stripped text are both built from those ranges, so
 * they agree on what counts as a mark. The ranges are offsets into the source, which must stay
 * unchanged while they are in use.
 */
#include "platform/ui/RichText.h"

#include <array>

namespace canopy {

namespace {

// Deeper nesting than this is kept as text; no label needs it.
constexpr int kMaxDepth = 32;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// `at` must not be past the end of s: the subtraction is unsigned and would wrap to a huge length.
bool startsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    return s.size() - at >= prefix.size() && equalsNoCase(s.substr(at, prefix.size()), prefix);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct NamedColour {
    std::string_view name;
    Color colour;
};

constexpr float k128 = 128.f / 255.f;
constexpr std::array<NamedColour, 11> kNamed{{
    {"red", {1.f, 0.f, 0.f, 1.f}},
    {"green", {0.f, k128, 0.f, 1.f}},
    {"blue", {0.f, 0.f, 1.f, 1.f}},
    {"yellow", {1.f, 1.f, 0.f, 1.f}},
    {"white", {1.f, 1.f, 1.f, 1.f}},
    {"black", {0.f, 0.f, 0.f, 1.f}},
    {"orange", {1.f, 165.f / 255.f, 0.f, 1.f}},
    {"cyan", {0.f, 1.f, 1.f, 1.f}},
    {"magenta", {1.f, 0.f, 1.f, 1.f}},
    {"grey", {k128, k128, k128, 1.f}},
    {"gray", {k128, k128, k128, 1.f}},
}};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// An opening mark at `at`; on success `end` is just past its '>'.
bool matchOpen(std::string_view s, size_t at, Color& colour, size_t& end) {
    if (!startsWithNoCase(s, at, kOpen)) return false;
    const size_t valueAt = at + kOpen.size();
    const size_t gt = s.find('>', valueAt);
    if (gt == std::string_view::npos) return false;
    std::string_view value = s.substr(valueAt, gt - valueAt);
    // Quotes come off only as a matching pair, so both 'red' and "red" name red. The length test
    // keeps a lone quote from counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!parseRichTextColour(value, colour)) return false;
    end = gt + 1;
    return true;
}

} // namespace

bool parseRichTextColour(std::string_view value, Color& out) {
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 1 and is overwritten only by an eighth-digit form, so #ffa500 gives 1,
        // 165/255, 0, 1. The length check above also keeps hex[i + 1] in range.
        float ch[4] = {1.f, 1.f, 1.f, 1.f};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[i / 2] = float(hi * 16 + lo) / 255.f;
        }
        // Written only once every digit has passed, so a bad value leaves `out` untouched.
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (const auto& n : kNamed)
        if (equalsNoCase(value, n.name)) {
            out = n.colour;
            return true;
        }
    return false;
}

void parseRichTextSpans(std::string_view text, std::vector<RichTextSpan>& out) {
    out.clear();
    std::array<Color, kMaxDepth> stack{};
    int depth = 0;
    size_t spanStart = 0;
    // Emits the text since spanStart in the colour open at this moment, so it has to run before
    // the stack changes. An empty range emits nothing, which is why adjacent marks leave no span
    // between them.
    auto flush = [&](size_t endAt) {
        if (endAt > spanStart) {
            RichTextSpan sp;
            sp.begin = spanStart;
            sp.length = endAt - spanStart;
            sp.hasColour = depth > 0;
            if (depth > 0) sp.colour = stack[size_t(depth - 1)];
            out.push_back(sp);
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            Color c;
            size_t end = 0;
            // "a<color=red>b</color>c" gives three spans of length 1: a at 0 without colour, b at
            // 12 in red, c at 21 without colour.
            if (depth < kMaxDepth && matchOpen(text, i, c, end)) {
                flush(i);
                stack[size_t(depth++)] = c;
                i = spanStart = end;
                continue;
            }
            if (depth > 0 && startsWithNoCase(text, i, kClose)) {
                flush(i);
                --depth;
                i = spanStart = i + kClose.size();
                continue;
            }
        }
        // A '<' that starts no mark is passed like any other byte and stays in the current span.
        ++i;
    }
    flush(text.size());
}

std::vector<Run> parseRichText(std::string_view text) {
    std::vector<RichTextSpan> spans;
    parseRichTextSpans(text, spans);
    std::vector<Run> runs;
    runs.reserve(spans.size());
    for (const auto& sp : spans) {
        const std::string_view part = text.substr(sp.begin, sp.length);
        // Equal neighbours arise when a mark repeats the colour around it, or holds no text.
        // Colour values count only when both sides are coloured.
        if (!runs.empty() && runs.back().hasColour == sp.hasColour &&
            (!sp.hasColour || runs.back().colour == sp.colour)) {
            runs.back().text += part;
            continue;
        }
        runs.push_back({std::string(part), sp.colour, sp.hasColour});
    }
    return runs;
}

std::string stripRichText(std::string_view text) {
    std::vector<RichTextSpan> spans;
    parseRichTextSpans(text, spans);
    std::string s;
    s.reserve(text.size());
    for (const auto& sp : spans) s += text.substr(sp.begin, sp.length);
    return s;
}

} // namespace canopy
