#include "UiTestSupport.h"

#include <cmath>

#include "platform/ui/ColourMath.h"
#include "platform/ui/GlyphMetrics.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/TextMeshEffect.h"

namespace canopy::test {

// A vertical gradient like the game's own effect: bottom colour to top colour by vertex height.
class TestGradient : public TextMeshEffect {
    CANOPY_COMPONENT(TestGradient)
public:
    Color top{1, 1, 1, 1};
    Color bottom{0, 0, 0, 1};
    int calls = 0;
    size_t verticesSeen = 0;
    void modifyMesh(TextMeshData& mesh) override {
        ++calls;
        verticesSeen = mesh.vertices.size();
        if (mesh.vertices.empty()) return;
        float lo = mesh.vertices[0].position.y, hi = lo;
        for (auto& v : mesh.vertices) lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
        for (auto& v : mesh.vertices) v.colour = lerp(bottom, top, hi > lo ? (v.position.y - lo) / (hi - lo) : 1.f);
    }
};

CANOPY_REGISTER(TestGradient, TextMeshEffect) {}

namespace {


// With BoxGlyphMetrics at font size 10: each character advances 6, a glyph box starts 0.5
// right of the pen and is 7 tall on the baseline; ascent 8, descent 2, line height 10.
struct Label {
    Text* text;
    TextMesh* mesh;
};

class TextLayout : public UiFixture {
protected:
    Label label(const std::string& s, glm::vec2 size = {100, 50}) {
        auto* rt = box("Label", makeCanvas("Canvas"), {0, 0}, size);
        auto* t = rt->gameObject()->addComponent<Text>();
        t->text = s;
        t->fontSize = 10;
        return {t, rt->gameObject()->addComponent<TextMesh>()};
    }
    BoxGlyphMetrics metrics;
};

TEST_F(TextLayout, RichTextColoursTheVerticesOfItsCharacters) {
    Label l = label("<color=red>ZE</COLOR>BRA");
    l.text->colour = {1, 1, 1, 0.5f};
    ASSERT_TRUE(l.mesh->refresh(metrics));
    const TextMeshData& m = l.mesh->mesh;
    ASSERT_EQ(m.vertices.size(), 5u * 4);
    ASSERT_EQ(m.indices.size(), 5u * 6);
    EXPECT_EQ(m.characterCount, 5);
    for (size_t v = 0; v < m.vertices.size(); ++v) {
        const int ch = int(v / 4);
        EXPECT_EQ(m.vertices[v].character, ch);
        // The mark's colour with the label's alpha, so fading the label fades the mark.
        const Color want = ch < 2 ? Color{1, 0, 0, 0.5f} : Color{1, 1, 1, 0.5f};
        EXPECT_EQ(m.vertices[v].colour, want) << "vertex " << v;
    }
    EXPECT_EQ(m.indices[6], 4u); // second quad starts at vertex 4
}

TEST_F(TextLayout, AlignmentPlacesTheBlockInTheRect) {
    struct Case {
        TextAlignment align;
        float firstX, firstBaseline;
    };
    // "ab" is 12 wide, one line is 10 tall, the rect is 100 x 50.
    const std::vector<Case> cases = {
        {TextAlignment::UpperLeft, 0.5f, 42},    {TextAlignment::UpperCenter, 44.5f, 42},
        {TextAlignment::UpperRight, 88.5f, 42},  {TextAlignment::MiddleLeft, 0.5f, 22},
        {TextAlignment::MiddleCenter, 44.5f, 22}, {TextAlignment::LowerRight, 88.5f, 2},
    };
    Label l = label("ab");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        l.text->alignment = c.align;
        ASSERT_TRUE(l.mesh->refresh(metrics));
        const auto& v0 = l.mesh->mesh.vertices[0];
        EXPECT_FLOAT_EQ(v0.position.x, c.firstX);
        EXPECT_FLOAT_EQ(v0.position.y, c.firstBaseline);
        EXPECT_FLOAT_EQ(l.mesh->mesh.vertices[2].position.y, c.firstBaseline + 7);
    }
}

TEST_F(TextLayout, LinesBreakAtNewlinesAndWrapAtBlanks) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        int lines;
        std::vector<int> firstCharOfEachLine;
    };
    const std::vector<Case> cases = {
        {"aaa bbb cc", 30, true, 3, {0, 4, 8}},
        {"aaa bbb cc", 30, false, 1, {0}},
        {"abcdefgh", 30, true, 2, {0, 5}},     // no blank: cut where it overflows
        {"abcde", 30, true, 1, {0}},           // an exact fit stays on one line
        {"a\nb\n\nc", 100, true, 4, {0, 2, 5}}, // the empty line has no glyphs
        {"ab    cd", 24, true, 2, {0, 6}},     // blanks never start a break of their own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Label l = label(c.text, {c.width, 50});
        l.text->wrap = c.wrap;
        ASSERT_TRUE(l.mesh->refresh(metrics));
        const auto& m = l.mesh->mesh;
        EXPECT_EQ(m.lineCount, c.lines);
        // Each line's first glyph sits at the left edge, one line height below the previous.
        std::vector<int> starts;
        for (size_t v = 0; v < m.vertices.size(); v += 4)
            if (std::abs(m.vertices[v].position.x - 0.5f) < 1e-4f) starts.push_back(m.vertices[v].character);
        EXPECT_EQ(starts, c.firstCharOfEachLine);
        destroy(l.text->gameObject()->parent());
        idleFrame();
    }
}

TEST_F(TextLayout, Utf8CountsCodePoints) {
    Label l = label("né\xff!");
    ASSERT_TRUE(l.mesh->refresh(metrics));
    EXPECT_EQ(l.mesh->mesh.characterCount, 4); // n, é, a replacement for the stray byte, !
    EXPECT_EQ(l.mesh->mesh.vertices.size(), 16u);
}

TEST_F(TextLayout, EffectsRewriteTheMeshAfterLayoutAndOnlyWhileEnabled) {
    (void)TestGradient::staticType();
    Label l = label("ab\ncd");
    auto* g = l.text->gameObject()->addComponent<TestGradient>();
    ASSERT_TRUE(l.mesh->refresh(metrics));
    EXPECT_EQ(g->calls, 1);
    EXPECT_EQ(g->verticesSeen, 16u); // it sees the laid-out mesh
    const auto& m = l.mesh->mesh;
    // The lowest vertices (bottom of "cd") are the bottom colour, the highest the top colour.
    EXPECT_EQ(m.vertices[8].colour, g->bottom);
    EXPECT_EQ(m.vertices[2].colour, g->top);

    // Nothing changed: no rebuild, the effect is not run again.
    EXPECT_FALSE(l.mesh->refresh(metrics));
    EXPECT_EQ(g->calls, 1);

    // Sliding and scaling the label does not rebuild it.
    l.text->transform().localPosition = {300, 0, 0};
    l.text->transform().localScale = {2, 2, 1};
    EXPECT_FALSE(l.mesh->refresh(metrics));

    // Switching the effect off rebuilds without it.
    g->setEnabled(false);
    ASSERT_TRUE(l.mesh->refresh(metrics));
    EXPECT_EQ(g->calls, 1);
    EXPECT_EQ(m.vertices[8].colour, l.text->colour);

    // A change of text rebuilds; so does a change of the effect's settings once it says so.
    g->setEnabled(true);
    l.text->setText("xy");
    ASSERT_TRUE(l.mesh->refresh(metrics));
    EXPECT_EQ(g->calls, 2);
    g->top = {1, 0, 0, 1};
    g->setMeshDirty();
    ASSERT_TRUE(l.mesh->refresh(metrics));
    EXPECT_EQ(g->calls, 3);
}

TEST_F(TextLayout, EmptyTextHasAnEmptyMesh) {
    Label l = label("");
    l.mesh->refresh(metrics);
    EXPECT_TRUE(l.mesh->mesh.vertices.empty());
    EXPECT_EQ(l.mesh->mesh.lineCount, 0);
    l.text->text = "<color=red></color>";
    l.mesh->refresh(metrics);
    EXPECT_TRUE(l.mesh->mesh.vertices.empty());
}

} // namespace
} // namespace canopy::test
