#pragma once
// Rich-text colour marks in label text: <color=red>...</color> and <color=#rrggbb>...</color>
// (also #rrggbbaa). Mark names, colour names and hex digits are read in any letter case, so
// "</COLOR>" closes a mark, as an upper-cased label text needs. Marks nest: the innermost
// open colour applies and a close returns to the one outside it. A colour left open runs to
// the end of the text. Anything that is not a well-formed mark with a known colour -- an
// unknown colour name, a bad hex value, a missing '>', a close with nothing open -- is kept
// as ordinary text, so the mistake shows on screen instead of silently vanishing.
//
// Named colours: red, green, blue, yellow, white, black, orange, cyan, magenta, grey/gray,
// with their usual web values (green is #008000, orange #ffa500, grey #808080).
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/Value.h"

namespace canopy {

struct Run {
    std::string text;
    Color colour{};         // white unless hasColour
    bool hasColour = false; // false: draw in the label's own colour
};

// Runs of text with their colour; neighbouring runs of the same colour are joined and empty
// runs are left out.
std::vector<Run> parseRichText(std::string_view text);

// The same as ranges of the source text, for callers that must not allocate: `out` is cleared
// and refilled (its capacity is kept). Neighbouring spans are not joined.
struct RichTextSpan {
    size_t begin = 0;
    size_t length = 0;
    Color colour{};
    bool hasColour = false;
};
void parseRichTextSpans(std::string_view text, std::vector<RichTextSpan>& out);

// The text without its marks.
std::string stripRichText(std::string_view text);

// A colour name of the list above, or #rrggbb / #rrggbbaa; any letter case.
bool parseRichTextColour(std::string_view value, Color& out);

} // namespace canopy
