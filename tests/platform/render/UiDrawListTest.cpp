/*
 * Builds small canvas trees, turns them into a list of vertices and indices, and checks the
 * positions, colours, texture coordinates and drawing order that come out. The fixture's helpers
 * put objects into the scene, build() fills the shared list from the scene and the one baked
 * atlas, and the tests read the list back, often changing a component and building again. Expected
 * numbers are in pixels with y growing upwards. The FontAtlas tests need no scene: they look at
 * the atlas's glyphs, its fallback when no font can be read, and its smaller mip levels.
 */
#include "RenderTestSupport.h"

#include <cmath>

#include "platform/render/FontAtlas.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {
namespace {

// One atlas for the whole program: baking takes a moment.
const FontAtlas& font() {
    // The lambda runs on the first call only. A failed load is not reported here; the test of both
    // faces checks hasFont().
    static FontAtlas f = [] {
        FontAtlas a;
        a.load();
        return a;
    }();
    return f;
}

// A tree is made with canvas(), box() and image(), then build() is called after each change.
// References into the list's vertices are to be read before the next build, which replaces the
// contents.
class UiDrawListTest : public RenderFixture {
protected:
    // The reference resolution is the screen's, so canvas units are pixels.
    GameObject* canvas(const std::string& name, int sortOrder = 0) {
        GameObject* o = scene->createObject(name);
        o->addComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    GameObject* box(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        GameObject* o = scene->createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        // Both anchors at the parent's lower left corner make sizeDelta the whole size and
        // anchoredPosition an offset from that corner. Centre (300, 200) with size (200, 40)
        // covers x 200 to 400 and y 180 to 220.
        rt->anchorMin = rt->anchorMax = {0.f, 0.f};
        rt->sizeDelta = size;
        rt->anchoredPosition = centre;
        return o;
    }
    Image* image(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size, Color c) {
        Image* i = box(name, parent, centre, size)->addComponent<Image>();
        i->colour = c;
        return i;
    }
    const UiDrawList& build() {
        list.build(font());
        return list;
    }
    // Total area of the triangles whose first vertex has this red value.
    float areaOf(uint8_t red) const {
        // Each triangle gives half the absolute cross product of two edges, so its winding does
        // not matter. Overlapping triangles count twice, which lets the radial test notice overlap
        // as well as gaps.
        float area = 0.f;
        const auto& v = list.vertices();
        const auto& i = list.indices();
        for (size_t t = 0; t < i.size(); t += 3) {
            const UiVertex &a = v[i[t]], &b = v[i[t + 1]], &c = v[i[t + 2]];
            if (a.rgba[0] != red) continue;
            area += std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                             (c.position.x - a.position.x) * (b.position.y - a.position.y)) * 0.5f;
        }
        return area;
    }
    UiDrawList list;
};

TEST_F(UiDrawListTest, AnImageIsARectangleInItsColourCutByItsHorizontalFill) {
    Image* i = image("Bar", canvas("Canvas"), {300.f, 200.f}, {200.f, 40.f}, {1.f, 0.5f, 0.f, 1.f});
    build();
    ASSERT_EQ(list.vertices().size(), 4u);
    ASSERT_EQ(list.indices().size(), 6u);
    const UiVertex& v0 = list.vertices()[0];
    EXPECT_EQ(v0.position, glm::vec2(200.f, 180.f));
    EXPECT_EQ(list.vertices()[2].position, glm::vec2(400.f, 220.f));
    EXPECT_EQ(v0.rgba[0], 255);
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(v0.rgba[1], 128);
    EXPECT_EQ(v0.rgba[2], 0);
    // A plain image samples the atlas's white block, so its vertex colour comes out unchanged.
    EXPECT_EQ(v0.uv, font().whiteUv());

    // A quarter of 200 is 50: the left edge stays at 200 and the right one moves to 250.
    i->fillAmount = 0.25f;
    build();
    EXPECT_EQ(list.vertices()[2].position, glm::vec2(250.f, 220.f));
    // Origin 1 fills from the right: the right edge stays at 400 and the left one is at 400 - 50 =
    // 350.
    i->fillOrigin = 1;
    build();
    EXPECT_EQ(list.vertices()[0].position, glm::vec2(350.f, 180.f));

    // Nothing filled means no vertices at all, not a quad of zero width. It also shows that a
    // build drops what the last one made.
    i->fillAmount = 0.f;
    EXPECT_TRUE(build().empty());
}

TEST_F(UiDrawListTest, ARadialFillCoversItsShareOfTheRectangle) {
    Image* i = image("Clock", canvas("Canvas"), {500.f, 500.f}, {300.f, 100.f}, {1.f, 1.f, 1.f, 1.f});
    i->fillMethod = FillMethod::Radial;
    for (int origin = 0; origin < 4; ++origin) {
        for (bool clockwise : {true, false}) {
            for (float fill : {0.1f, 0.25f, 0.4f, 0.5f, 0.9f, 1.f}) {
                i->fillOrigin = origin;
                i->fillClockwise = clockwise;
                i->fillAmount = fill;
                build();
                // The sweep is an angle, so on a wide rect the area is not simply fill times the
                // whole: compare with the swept region integrated in thin slices.
                const glm::vec2 half(150.f, 50.f);
                const float start = i->radialStartAngle(), sweep = i->radialSweep();
                // Numeric area of the swept part: many thin triangles.
                float expected = 0.f;
                const int n = 20000;
                // Gives the point where a ray from the centre at angle a meets the rectangle's
                // edge: the nearer of the vertical and the horizontal side decides. At 0 degrees t
                // is 150 and the point (150, 0); at 45 degrees the horizontal side is nearer and
                // the point is (50, 50). The 1e-6 test keeps a ray parallel to a side from
                // dividing by zero.
                auto rim = [&](float a) {
                    const glm::vec2 d(std::cos(a), std::sin(a));
                    const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
                    return d * t;
                };
                for (int k = 0; k < n; ++k) {
                    const glm::vec2 p = rim(start + sweep * float(k) / n), q = rim(start + sweep * float(k + 1) / n);
                    // Each slice is a triangle from the centre, which is the origin here, to two
                    // neighbouring rim points. The absolute value lets a clockwise sweep, whose
                    // cross products are negative, add up the same way.
                    expected += std::abs(p.x * q.y - p.y * q.x) * 0.5f;
                }
                // The allowance is 0.2 per cent plus one square pixel, for float sums over 20,000
                // slices and the slices that cut across a corner.
                EXPECT_NEAR(areaOf(255), expected, expected * 2e-3f + 1.f)
                    << "origin " << origin << " clockwise " << clockwise << " fill " << fill;
            }
        }
    }
    i->fillAmount = 1.f;
    build();
    EXPECT_NEAR(areaOf(255), 300.f * 100.f, 1.f);
}

TEST_F(UiDrawListTest, LaterSiblingsAndHigherCanvasesComeLater) {
    // Created first but sorted above: drawn last.
    GameObject* top = canvas("Overlay", 5);
    image("Veil", top, {50.f, 50.f}, {10.f, 10.f}, {0.4f, 0.f, 0.f, 1.f});
    GameObject* hud = canvas("HUD");
    GameObject* panel = box("Panel", hud, {50.f, 50.f}, {100.f, 100.f});
    panel->addComponent<Image>()->colour = {0.1f, 0.f, 0.f, 1.f};
    image("First", panel, {10.f, 10.f}, {10.f, 10.f}, {0.2f, 0.f, 0.f, 1.f});
    image("Second", panel, {20.f, 20.f}, {10.f, 10.f}, {0.3f, 0.f, 0.f, 1.f});
    Image* hidden = image("Hidden", panel, {20.f, 20.f}, {10.f, 10.f}, {0.9f, 0.f, 0.f, 1.f});
    // Hidden is switched off through its object and Off through its component; neither may leave a
    // quad.
    hidden->gameObject()->setActive(false);
    Image* off = image("Off", panel, {20.f, 20.f}, {10.f, 10.f}, {0.8f, 0.f, 0.f, 1.f});
    off->setEnabled(false);
    // A nested canvas is drawn in its own place in the canvas order, not with its parent.
    GameObject* nested = scene->createObject("Popup", panel);
    nested->addComponent<Canvas>()->sortOrder = 2;
    image("PopupFace", nested, {0.f, 0.f}, {10.f, 10.f}, {0.6f, 0.f, 0.f, 1.f});

    build();
    std::vector<int> order;
    // Each image here is one quad of four vertices, so every fourth vertex starts a new image and
    // its red value tells which one it is.
    for (size_t k = 0; k < list.vertices().size(); k += 4) order.push_back(list.vertices()[k].rgba[0]);
    // The reds are 255 times the colour, rounded: 0.1 gives 26, 0.2 gives 51, 0.3 gives 77, 0.6
    // gives 153 and 0.4 gives 102. That is the panel, its two children in order, the popup at sort
    // order 2 and the overlay at 5.
    EXPECT_EQ(order, (std::vector<int>{26, 51, 77, 153, 102}));

    hud->getComponent<Canvas>()->setEnabled(false);
    build();
    order.clear();
    for (size_t k = 0; k < list.vertices().size(); k += 4) order.push_back(list.vertices()[k].rgba[0]);
    EXPECT_EQ(order, (std::vector<int>{102})) << "a canvas under a disabled canvas is not drawn";
}

TEST_F(UiDrawListTest, LabelsAreGlyphQuadsInsideTheirRectInTheirRichTextColours) {
    // The rectangle spans x 240 to 840 and y 910 to 1010, the bounds used below.
    GameObject* o = box("Score", canvas("Canvas"), {540.f, 960.f}, {600.f, 100.f});
    Text* t = o->addComponent<Text>();
    t->text = "Coins <color=#ff0000>42</color>";
    t->fontSize = 50;
    t->colour = {1.f, 1.f, 1.f, 1.f};
    t->alignment = TextAlignment::MiddleCenter;
    build();
    // "Coins" and "42": seven visible glyphs, the blank makes none.
    ASSERT_EQ(list.vertices().size(), 7u * 4);
    float lo = 1e9f, hi = -1e9f;
    int red = 0;
    for (const UiVertex& v : list.vertices()) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
        EXPECT_GE(v.position.y, 960.f - 50.f);
        EXPECT_LE(v.position.y, 960.f + 50.f);
        // The label's own white has green 255 and the tag's red has green 0, so green tells the
        // two apart where the red channel could not.
        red += v.rgba[1] == 0;
        EXPECT_GE(v.uv.x, 0.f);
        EXPECT_LE(v.uv.y, 1.f);
    }
    EXPECT_EQ(red, 2 * 4);
    // Centred: as much room on the left as on the right, within a glyph's side bearing.
    EXPECT_NEAR((lo - 240.f) - (840.f - hi), 0.f, 8.f);
    // Glyphs piled on one spot in the middle would pass the centring check; this one needs them
    // spread out.
    EXPECT_GT(hi - lo, 150.f);
}

TEST(FontAtlas, BakesBothFacesAndFallsBackToBoxesWithoutTheFont) {
    const FontAtlas& f = font();
    ASSERT_TRUE(f.hasFont()) << "fonts-dejavu-core is needed for legible labels";
    const Glyph a = f.glyph(U'A', false), bold = f.glyph(U'A', true);
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 0.5f);
    EXPECT_LT(a.advance, 0.9f);
    EXPECT_GT(bold.advance, a.advance);
    EXPECT_GT(a.boxMax.y, 0.6f) << "a capital rises most of an em above the baseline";
    EXPECT_NEAR(a.boxMin.y, 0.f, 0.05f);
    EXPECT_LT(a.uvMin.y, 1.f);
    // Image rows run downwards while the box's y runs up, hence the larger v at the glyph's
    // bottom.
    EXPECT_GT(a.uvMin.y, a.uvMax.y) << "the glyph's bottom is lower in the atlas image";
    EXPECT_TRUE(f.glyph(U'\u20AC', false).visible);
    EXPECT_FALSE(f.glyph(U' ', false).visible);
    EXPECT_GT(f.glyph(U' ', false).advance, 0.f);
    // A character the atlas has not baked takes the question mark's picture.
    const Glyph unknown = f.glyph(U'\u4E2D', false), question = f.glyph(U'?', false);
    EXPECT_EQ(unknown.uvMin, question.uvMin);
    EXPECT_NEAR(f.ascent() + f.descent(), 1.16f, 0.05f);
    // The white block is full coverage.
    const int wx = int(f.whiteUv().x * float(f.width())), wy = int(f.whiteUv().y * float(f.height()));
    EXPECT_EQ(f.pixels()[size_t(wy) * size_t(f.width()) + size_t(wx)], 255);

    // The capture starts only now, so the single line expected below can come only from the failed
    // load.
    test::LogCapture capture;
    std::vector<std::string>& lines = capture.lines;
    FontAtlas missing;
    EXPECT_FALSE(missing.load("/nonexistent/Font.ttf"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent/Font.ttf"), std::string::npos);
    // Without a font a letter is still visible, drawn as a box from the white block.
    const Glyph box = missing.glyph(U'A', false);
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(box.uvMin, missing.whiteUv());
    // A directory is not a font: refused, not read.
    EXPECT_FALSE(missing.load(CANOPY_SOURCE_DIR));
}

// The atlas's smaller mip levels: each pixel the rounded mean of the 2 x 2 above it, rows and
// columns kept apart, GL's sizes (an odd last row left out, never below one pixel).
TEST(FontAtlas, MipLevelsAverageTwoByTwo) {
    const std::vector<uint8_t> image = {0,   255, 10, 20, //
                                        255, 0,   30, 41, //
                                        7,   7,   7,  7};
    // 4 x 3 becomes 2 x 1. The first pixel is (0 + 255 + 255 + 0) / 4 = 127.5, rounded to 128, the
    // second (10 + 20 + 30 + 41) / 4 = 25.25, rounded to 25. The row of sevens has no partner and
    // is dropped.
    EXPECT_EQ(FontAtlas::halved(image, 4, 3), (std::vector<uint8_t>{128, 25}));
    // A side already one pixel long stays at one, so only the two rows are averaged: (9 + 3) / 2 =
    // 6.
    EXPECT_EQ(FontAtlas::halved({9, 3}, 1, 2), (std::vector<uint8_t>{6}));
    // The odd third column is dropped and (1 + 2) / 2 = 1.5 rounds to 2.
    EXPECT_EQ(FontAtlas::halved({1, 2, 3}, 3, 1), (std::vector<uint8_t>{2}));
}

} // namespace
} // namespace canopy::test
