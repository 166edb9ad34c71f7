#include "UiTestSupport.h"

#include "platform/tween/PanelTween.h"

namespace canopy::test {
namespace {

void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

using RectLayoutTest = UiFixture;

struct Placement {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Expected screen rects at 1080x1920 (scale 1), 540x960 (scale 0.5) and the taller
    // 1080x2400 (width matched: scale 1, more room at the top).
    Rect atReference, atHalf, atTall;
};

TEST_F(RectLayoutTest, AnchorsPivotAndSizeAtSeveralScreens) {
    const std::vector<Placement> cases = {
        {"centred box", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0},
         {{440, 910}, {640, 1010}}, {{220, 455}, {320, 505}}, {{440, 1150}, {640, 1250}}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0},
         {{0, 0}, {1080, 1920}}, {{0, 0}, {540, 960}}, {{0, 0}, {1080, 2400}}},
        {"bottom-right corner, pivot in the corner", {1, 0}, {1, 0}, {1, 0}, {300, 150}, {-20, 40},
         {{760, 40}, {1060, 190}}, {{380, 20}, {530, 95}}, {{760, 40}, {1060, 190}}},
        {"top bar stretched across with margins", {0, 1}, {1, 1}, {.5f, 1}, {-40, 200}, {0, -10},
         {{20, 1710}, {1060, 1910}}, {{10, 855}, {530, 955}}, {{20, 2190}, {1060, 2390}}},
        {"left column, pivot at its bottom", {0, 0}, {0, 1}, {0, 0}, {120, -100}, {30, 50},
         {{30, 50}, {150, 1870}}, {{15, 25}, {75, 935}}, {{30, 50}, {150, 2350}}},
    };
    GameObject* canvas = makeCanvas("Canvas");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rt = box(c.name, canvas, c.anchoredPosition, c.sizeDelta, c.anchorMin, c.pivot);
        rt->anchorMax = c.anchorMax;
        Input::setScreenSize(1080, 1920);
        expectRect(rt->worldRect(), c.atReference.min, c.atReference.max);
        Input::setScreenSize(540, 960);
        expectRect(rt->worldRect(), c.atHalf.min, c.atHalf.max);
        Input::setScreenSize(1080, 2400);
        expectRect(rt->worldRect(), c.atTall.min, c.atTall.max);
    }
}

TEST_F(RectLayoutTest, MatchingHeightScalesByHeight) {
    auto* canvas = makeCanvas("Canvas");
    canvas->getComponent<Canvas>()->matchWidthOrHeight = 1.f;
    auto* rt = box("Box", canvas, {0, 0}, {200, 100});
    Input::setScreenSize(1080, 2400); // scale 1.25, canvas 864 x 1920 units
    EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), 1.25f);
    expectRect(rt->worldRect(), {415, 1137.5f}, {665, 1262.5f});
    // Halfway on the log scale: twice as wide and half as tall as the reference keeps scale 1.
    canvas->getComponent<Canvas>()->matchWidthOrHeight = 0.5f;
    Input::setScreenSize(2160, 960);
    EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), 1.f, 1e-5f);
}

TEST_F(RectLayoutTest, ParentsPositionAndScaleCarryToChildren) {
    GameObject* canvas = makeCanvas("Canvas");
    auto* panel = box("Panel", canvas, {0, 0}, {400, 400}, {.5f, .5f}, {0, 0}); // (540,960)-(940,1360)
    // Plain objects between rect objects are passed through.
    GameObject* group = scene->createObject("Group", panel->gameObject());
    auto* child = box("Child", group, {0, 0}, {100, 50}, {1, 1}, {1, 1});
    expectRect(child->worldRect(), {840, 1310}, {940, 1360});

    // A scale tween scales the panel about its pivot, and the child with it.
    panel->transform().localScale = {0.5f, 0.5f, 1};
    expectRect(panel->worldRect(), {540, 960}, {740, 1160});
    expectRect(child->worldRect(), {690, 1135}, {740, 1160});

    // A slide moves localPosition, which adds to the anchored position.
    panel->transform().localScale = {1, 1, 1};
    panel->transform().localPosition = {100, 0, 0};
    expectRect(child->worldRect(), {940, 1310}, {1040, 1360});

    // The child's own scale works about its own pivot (its top-right corner).
    child->transform().localScale = {2, 2, 1};
    expectRect(child->worldRect(), {840, 1260}, {1040, 1360});

    // Half the screen halves everything, tweens included.
    Input::setScreenSize(540, 960);
    expectRect(child->worldRect(), {420, 630}, {520, 680});
}

TEST_F(RectLayoutTest, WithoutACanvasTheScreenIsTheParent) {
    auto* rt = box("Loose", nullptr, {0, 0}, {100, 100}, {0, 0}, {0, 0});
    Input::setScreenSize(540, 960);
    expectRect(rt->worldRect(), {0, 0}, {100, 100});
}

TEST_F(RectLayoutTest, PanelTweenSlidesThePanel) {
    GameObject* canvas = makeCanvas("Canvas");
    auto* panel = box("Panel", canvas, {0, 0}, {200, 200});
    auto* tween = panel->gameObject()->addComponent<PanelTween>();
    tween->kind = PanelTween::Position;
    tween->from = {0, 0, 0};
    tween->to = {300, 0, 0};
    tween->duration = 0.1f;
    idleFrame();
    tween->PlayForward();
    for (int i = 0; i < 20; ++i) idleFrame();
    expectRect(panel->worldRect(), {740, 860}, {940, 1060});
    tween->PlayReverse();
    for (int i = 0; i < 20; ++i) idleFrame();
    expectRect(panel->worldRect(), {440, 860}, {640, 1060});
}

} // namespace
} // namespace canopy::test
