/*
 * Feeds strings with colour marks to the rich text parser and compares what comes back. One table
 * drives parseRichText, whose runs carry their text and an optional colour. The span form is
 * checked through offsets into the source string, and the strip function through the text that is
 * left. Marks the parser does not accept must come back unchanged as text in all of these forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/RichText.h"

namespace canopy {
namespace {

const Color kNone{};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
// The name green stands for 128 of 255, not full intensity.
const Color kGreen{0, 128 / 255.f, 0, 1};
const Color kYellow{1, 1, 0, 1};
const Color kOrange{1, 165 / 255.f, 0, 1};
const Color kGrey{128 / 255.f, 128 / 255.f, 128 / 255.f, 1};

// The colour is compared only when hasColour is true, so kNone merely fills the slot for
// uncoloured runs.
struct Expect {
    std::string text;
    bool hasColour;
    Color colour;
};

struct Case {
    const char* name;
    std::string input;
    std::vector<Expect> runs;
};

// The tolerance absorbs float rounding yet is far below one 8-bit step (1/255, about 0.0039), so a
// colour byte that is off by one still fails.
bool near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

TEST(RichText, ParsesColourMarks) {
    const std::vector<Case> cases = {
        {"plain", "plain", {{"plain", false, kNone}}},
        {"empty", "", {}},
        // The letter board upper-cases after inserting the closing mark.
        {"upper-case close", "<color=red>ZE</COLOR>BRA", {{"ZE", true, kRed}, {"BRA", false, kNone}}},
        {"mixed-case marks and name", "<COLOR=Yellow>y</CoLoR>", {{"y", true, kYellow}}},
        {"hex", "a<color=#FF0000>b</color>c", {{"a", false, kNone}, {"b", true, kRed}, {"c", false, kNone}}},
        {"hex with alpha", "<color=#0000ff80>h</color>", {{"h", true, {0, 0, 1, 128 / 255.f}}}},
        {"quoted name", "<color=\"orange\">o</color>", {{"o", true, kOrange}}},
        {"grey and gray", "<color=grey>1</color><color=gray>2</color>", {{"12", true, kGrey}}},
        {"nested",
         "<color=red>r<color=blue>b</color>r2</color>n",
         {{"r", true, kRed}, {"b", true, kBlue}, {"r2", true, kRed}, {"n", false, kNone}}},
        {"unclosed runs to the end", "x<color=green>go on", {{"x", false, kNone}, {"go on", true, kGreen}}},
        {"unclosed inner", "<color=red>a<color=blue>b", {{"a", true, kRed}, {"b", true, kBlue}}},
        {"empty runs dropped", "<color=red></color>x<color=blue></color>", {{"x", false, kNone}}},
        {"same colour joined", "<color=red>a</color><color=red>b</color>", {{"ab", true, kRed}}},
        // Marks that are not understood stay as text.
        {"unknown colour", "<color=purplish>x</color>", {{"<color=purplish>x</color>", false, kNone}}},
        {"short hex", "<color=#12345>x", {{"<color=#12345>x", false, kNone}}},
        {"bad hex digit", "<color=#12345g>x", {{"<color=#12345g>x", false, kNone}}},
        {"no closing bracket", "<color=red x", {{"<color=red x", false, kNone}}},
        {"empty value", "<color=>x", {{"<color=>x", false, kNone}}},
        {"stray close", "a</color>b", {{"a</color>b", false, kNone}}},
        {"unknown inside known",
         "<color=red>a<color=zz>b</color>c</color>",
         {{"a<color=zz>b", true, kRed}, {"c</color>", false, kNone}}},
        {"other tags untouched", "<b>bold</b>", {{"<b>bold</b>", false, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = parseRichText(c.input);
        // Stops this test on a count mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << "run " << i;
            EXPECT_EQ(runs[i].hasColour, c.runs[i].hasColour) << "run " << i;
            if (c.runs[i].hasColour) {
                EXPECT_TRUE(near(runs[i].colour, c.runs[i].colour)) << "run " << i;
            }
        }
    }
}

TEST(RichText, SpansPointIntoTheSourceAndStripKeepsTheText) {
    const std::string s = "<color=red>ZE</COLOR>BRA";
    std::vector<RichTextSpan> spans;
    spans.reserve(4);
    // Spans hold positions, not text. The opening mark takes 11 characters, so "ZE" begins at 11
    // with length 2; the closing mark takes 8 more, so "BRA" begins at 21.
    parseRichTextSpans(s, spans);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(s.substr(spans[0].begin, spans[0].length), "ZE");
    EXPECT_EQ(s.substr(spans[1].begin, spans[1].length), "BRA");
    EXPECT_EQ(stripRichText(s), "ZEBRA");
    // No colour is open here, so the closing mark counts as text and stripping keeps it, just as
    // parsing does.
    EXPECT_EQ(stripRichText("a</color>b"), "a</color>b");
}

TEST(RichText, NestingPastTheLimitIsShownAsText) {
    std::string s, extra;
    for (int i = 0; i < 40; ++i) s += "<color=red>";
    // The first 32 marks take effect and the other 8 remain as text. That text is red like the "x"
    // after it, so everything joins into a single run.
    for (int i = 32; i < 40; ++i) extra += "<color=red>";
    s += "x";
    const auto runs = parseRichText(s);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].hasColour);
    EXPECT_EQ(runs[0].text, extra + "x");
}

} // namespace
} // namespace canopy
