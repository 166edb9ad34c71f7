/*
 * Drives the interface from pointer input to button callbacks. The first group lays out canvases,
 * buttons and images and asks UiSystem what a point reaches: raycast gives the topmost object that
 * catches the pointer, and hitTest the button a press there would go to, or null. The second group
 * feeds Input events through whole frames and checks presses, clicks and tints. The last tests
 * load an interface from scene text and check how bad values are reported. Positions are screen
 * pixels with y growing upwards, and the screen size, scene and pointer state are shared through
 * Input, Engine and UiSystem.
 */
#include "UiTestSupport.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneFile.h"
#include "tests/support/LogCapture.h"

namespace canopy::test {
namespace {

using HitTest = UiFixture;
using Clicks = UiFixture;

// At 1080x1920 the canvas is in pixels: a button at anchored (x, y) is centred on (540+x, 960+y).
constexpr glm::vec2 kCentre{540, 960};

// A spans x 440 to 640 and B 540 to 740. The offset -80 gives x 460, on A alone, while +50 gives x
// 590, where both lie, so the answer there shows which one is on top.
TEST_F(HitTest, TopMostWinsAndInactiveOrDisabledAreIgnored) {
    GameObject* canvas = makeCanvas("Canvas");
    Button* a = button("A", canvas, {0, 0}, {200, 200});
    Button* b = button("B", canvas, {100, 0}, {200, 200}); // later sibling: on top of A where they overlap
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(-80, 0)), a);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), b);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(500, 500)), nullptr);

    // Moving A after B puts A on top.
    a->gameObject()->setSiblingIndex(1);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), a);
    // Restores the first order, so that B is on top again for the checks that follow.
    a->gameObject()->setSiblingIndex(0);

    b->gameObject()->setActive(false);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), a);
    b->gameObject()->setActive(true);

    // A disabled button whose face does not catch the pointer lets it through...
    b->setEnabled(false);
    b->targetImage->raycastTarget = false;
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), a);
    // ...but its face image still blocks when it does.
    b->targetImage->raycastTarget = true;
    // Null rather than A: the blocking image ends the search, and buttons below it are not
    // considered.
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), nullptr);
    b->setEnabled(true);

    // A non-interactable button on top swallows the press rather than passing it down.
    b->setInteractable(false);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(50, 0)), nullptr);
}

// Inner spans 490 to 590 in x and lies within Outer, which spans 340 to 740. The point offset by
// 150 is therefore on Outer only, while the centre is on both and goes to the child.
TEST_F(HitTest, ChildrenAndCaptionsPassPressesToTheirButton) {
    GameObject* canvas = makeCanvas("Canvas");
    Button* outer = button("Outer", canvas, {0, 0}, {400, 400});
    Button* inner = button("Inner", outer->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), inner);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre + glm::vec2(150, 150)), outer);

    // A caption and an icon on the inner button still press it.
    auto* caption = box("Caption", inner->gameObject(), {0, 0}, {80, 40})->gameObject()->addComponent<Text>();
    caption->raycastTarget = true;
    box("Icon", inner->gameObject(), {0, 0}, {60, 60})->gameObject()->addComponent<Image>();
    // The icon was added after the caption, so it is the topmost object. hitTest starts from there
    // and climbs to the nearest button, which is Inner and not Outer.
    EXPECT_EQ(UiSystem::get().raycast(kCentre), scene->findPath("Canvas/Outer/Inner/Icon"));
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), inner);
}

TEST_F(HitTest, APanelOverAButtonBlocksItUnlessItLetsThePointerThrough) {
    GameObject* canvas = makeCanvas("Canvas");
    Button* under = button("Under", canvas, {0, 0}, {200, 200});
    auto* panel = box("Dialog", canvas, {0, 0}, {1080, 1920})->gameObject()->addComponent<Image>();
    // The panel catches the pointer but has no button on itself or above it, so the press goes
    // nowhere instead of reaching the button underneath.
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), nullptr);
    panel->raycastTarget = false;
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), under);
    // A panel scaled to nothing (a closed dialog) covers nothing.
    panel->raycastTarget = true;
    panel->transform().localScale = {0, 0, 1};
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), under);
}

// The sort order decides first, and the place in the hierarchy only breaks ties. Both buttons
// cover the centre, so each change of order or state shows directly in which button is hit.
TEST_F(HitTest, CanvasesInSortOrderThenHierarchy) {
    GameObject* first = makeCanvas("First", 5);
    GameObject* second = makeCanvas("Second", 0);
    Button* x = button("X", first, {0, 0}, {200, 200});
    Button* y = button("Y", second, {0, 0}, {200, 200});
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), x);
    first->getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), y);
    first->getComponent<Canvas>()->sortOrder = 0; // tie: the later canvas is on top
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), y);

    // Only enabled canvases on active objects take the pointer.
    first->getComponent<Canvas>()->sortOrder = 9;
    first->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), y);
    second->setActive(false);
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), nullptr);
    first->getComponent<Canvas>()->setEnabled(true);
    // X wins by being the only choice left, since the second canvas is still inactive.
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), x);

    // A nested canvas is a layer of its own, and goes with the canvas above it.
    GameObject* nested = scene->createObject("Nested", first);
    // The nested canvas sorts by its own 20 against its parent's 9, so Z covers X.
    nested->addComponent<Canvas>()->sortOrder = 20;
    Button* z = button("Z", nested, {0, 0}, {200, 200});
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), z);
    first->getComponent<Canvas>()->setEnabled(false);
    // The nested canvas is itself still enabled, but switching off the one above it takes it out
    // too. The second canvas is still inactive, so nothing remains to hit.
    EXPECT_EQ(UiSystem::get().hitTest(kCentre), nullptr);
}

TEST_F(HitTest, ButtonCentreFollowsTheLayoutAndReachesTheButton) {
    GameObject* canvas = makeCanvas("Canvas");
    GameObject* menu = box("MainMenu", canvas, {0, 0}, {1080, 1920})->gameObject();
    Button* play = button("Play Button", menu, {100, -300}, {300, 120});
    // Has a rect but no Button, for the lookup below that must fail.
    box("Title", menu, {0, 500}, {600, 200});

    Input::setScreenSize(540, 960);
    // This screen gives scale 0.5, so the anchored offset (100, -300) becomes (50, -150) from the
    // screen centre (270, 480), which puts the button at (320, 330).
    const auto c = UiSystem::get().buttonCentre("Canvas/MainMenu/Play Button");
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->x, 270 + 50);
    EXPECT_FLOAT_EQ(c->y, 480 - 150);
    // The returned point is in the same screen pixels that hitTest takes, so it can be used
    // directly as a place to press.
    EXPECT_EQ(UiSystem::get().hitTest(*c), play);

    EXPECT_FALSE(UiSystem::get().buttonCentre("Canvas/MainMenu/Nope").has_value());
    EXPECT_FALSE(UiSystem::get().buttonCentre("Canvas/MainMenu/Title").has_value()) << "not a button";
    EXPECT_FALSE(UiSystem::get().buttonCentre("").has_value());
}

// The pointer was up before this frame, so the press is taken first and the release completes it.
// The release may land on a slightly different pixel as long as it is on the same button.
TEST_F(Clicks, PressAndReleaseInOneFrameClicks) {
    ClickCounter* n = counter();
    button("B", makeCanvas("Canvas"), {0, 0}, {200, 200}, n);
    frame([] {
        Input::pointerPress(540, 960);
        Input::pointerRelease(542, 958);
    });
    EXPECT_EQ(n->hits, 1);
    // A further frame without input must not repeat the click.
    idleFrame();
    EXPECT_EQ(n->hits, 1);
}

// The button spans x 440 to 640, so 900 is off it and 560 is on it. The press is remembered while
// the pointer is away, because coming back shows the button pressed without a new press.
TEST_F(Clicks, ReleaseOverTheSameButtonClicksOnTheReleaseFrame) {
    ClickCounter* n = counter();
    Button* b = button("B", makeCanvas("Canvas"), {0, 0}, {200, 200}, n);
    frame([] { Input::pointerPress(540, 960); });
    EXPECT_EQ(n->hits, 0);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(UiSystem::get().pressedButton(), b);

    // Sliding off shows the button released; coming back shows it pressed again.
    frame([] { Input::pointerMove(900, 960); });
    EXPECT_FALSE(b->isPressed());
    frame([] { Input::pointerMove(560, 960); });
    EXPECT_TRUE(b->isPressed());
    frame([] { Input::pointerRelease(560, 960); });
    EXPECT_EQ(n->hits, 1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(UiSystem::get().pressedButton(), nullptr);
}

// A spans x 140 to 340 and B 740 to 940. A click needs both ends on the same button, so a drag
// from A to B counts for neither.
TEST_F(Clicks, ReleaseElsewhereCancels) {
    ClickCounter* na = counter("CA");
    ClickCounter* nb = counter("CB");
    GameObject* canvas = makeCanvas("Canvas");
    button("A", canvas, {-300, 0}, {200, 200}, na);
    button("B", canvas, {300, 0}, {200, 200}, nb);
    frame([] { Input::pointerPress(240, 960); });
    frame([] { Input::pointerRelease(840, 960); }); // over B, but the press began on A
    frame([] { Input::pointerPress(240, 960); });
    frame([] { Input::pointerRelease(20, 20); }); // over nothing
    EXPECT_EQ(na->hits, 0);
    EXPECT_EQ(nb->hits, 0);
}

TEST_F(Clicks, ReleaseThenPressInOneFrameClicksAndHoldsAgain) {
    ClickCounter* n = counter();
    Button* b = button("B", makeCanvas("Canvas"), {0, 0}, {200, 200}, n);
    frame([] { Input::pointerPress(540, 960); });
    // The pointer was down, so this frame's release came first: a click, then a new press.
    frame([] {
        Input::pointerRelease(540, 960);
        Input::pointerPress(540, 960);
    });
    EXPECT_EQ(n->hits, 1);
    // The second press is already held when the frame ends, so the release in the next frame makes
    // a second click.
    EXPECT_EQ(UiSystem::get().pressedButton(), b);
    frame([] { Input::pointerRelease(540, 960); });
    EXPECT_EQ(n->hits, 2);
}

TEST_F(Clicks, OnlyClickableButtonsClick) {
    ClickCounter* n = counter();
    Button* b = button("B", makeCanvas("Canvas"), {0, 0}, {200, 200}, n);
    // Press and release go into separate frames, so the button's state is looked at once for each.
    auto tap = [this] {
        frame([] { Input::pointerPress(540, 960); });
        frame([] { Input::pointerRelease(540, 960); });
    };
    b->setInteractable(false);
    tap();
    EXPECT_EQ(n->hits, 0);
    b->setInteractable(true);
    tap();
    EXPECT_EQ(n->hits, 1);

    // Switched off between press and release: the press is dropped, nothing dangles.
    frame([] { Input::pointerPress(540, 960); });
    b->gameObject()->setActive(false);
    // Asked before another frame runs: a button that has gone inactive must not be reported as
    // pressed even for the rest of this frame.
    EXPECT_EQ(UiSystem::get().pressedButton(), nullptr);
    frame([] { Input::pointerRelease(540, 960); });
    EXPECT_EQ(n->hits, 1);

    b->gameObject()->setActive(true);
    frame([] { Input::pointerPress(540, 960); });
    // Here the held button is destroyed rather than switched off. The idle frame lets that take
    // effect, and the later release must then find no button to click.
    destroy(b->gameObject());
    idleFrame();
    frame([] { Input::pointerRelease(540, 960); });
    EXPECT_EQ(n->hits, 1);
}

// One click runs both entries. Each of them counts a hit, which makes 2, and the argument stored
// with hitWith arrives as last.
TEST_F(Clicks, ClickRunsTheCallbackListWithItsArguments) {
    ClickCounter* n = counter();
    Button* yes = button("Yes", makeCanvas("Canvas"), {0, 0}, {200, 200});
    ASSERT_TRUE(yes->onClick.add(n, "hitWith", {std::string("yes")}));
    ASSERT_TRUE(yes->onClick.add(n, "hit"));
    frame([] {
        Input::pointerPress(540, 960);
        Input::pointerRelease(540, 960);
    });
    EXPECT_EQ(n->hits, 2);
    EXPECT_EQ(n->last, "yes");
}

TEST_F(Clicks, PressTintsTheFaceWithoutTouchingItsColour) {
    Button* b = button("B", makeCanvas("Canvas"), {0, 0}, {200, 200});
    Image* face = b->targetImage;
    ASSERT_EQ(face, b->getComponent<Image>());
    face->colour = {0.5f, 1, 1, 1}; // the game's own tint, as the shop sets it
    frame([] { Input::pointerPress(540, 960); });
    EXPECT_EQ(face->tint, b->pressedColour);
    // The shown colour is the product of colour and tint, so the press state can change without
    // overwriting the colour the game has set.
    EXPECT_FLOAT_EQ(face->displayColour().r, 0.5f * b->pressedColour.r);
    frame([] { Input::pointerRelease(540, 960); });
    EXPECT_EQ(face->tint, b->normalColour);
    EXPECT_EQ(face->colour, (Color{0.5f, 1, 1, 1}));

    b->interactable = false; // set directly: seen by the next frame
    idleFrame();
    EXPECT_EQ(face->tint, b->disabledColour);
}

TEST_F(Clicks, ButtonsFromASceneFile) {
    const std::string text = R"({"objects": [
      {"name": "Counter", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
        {"name": "Ok", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [300, 100], "anchoredPosition": [40, 40]},
          {"type": "Image", "fillMethod": "Radial", "fillOrigin": 2},
          {"type": "Text", "text": "<color=red>OK</color>", "alignment": "MiddleCenter"},
          {"type": "Button", "onClick": [{"target": "Counter", "component": "ClickCounter",
                                          "op": "hitWith", "args": ["ok"]}]}]}]}]})";
    auto r = loadSceneText(text, "ui.json", "ui");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "no scene" : r.errors[0]);
    // The engine takes ownership of the loaded scene, which leaves r.scene empty. The fixture's
    // scene pointer must then be set again, or the lookups below would use the scene that was
    // active before.
    Engine::get().setActiveScene(std::move(r.scene));
    scene = &Engine::get().activeScene();
    auto* ok = scene->findPath("Canvas/Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getComponent<Image>()->fillMethod, FillMethod::Radial);
    EXPECT_EQ(ok->getComponent<Text>()->alignment, TextAlignment::MiddleCenter);
    // The file gives the button no target image, so it has taken the Image on its own object.
    EXPECT_EQ(ok->getComponent<Button>()->targetImage, ok->getComponent<Image>());

    // Anchor and pivot are both the bottom-left corner, so the rect starts at (40, 40). Half of
    // the 300 x 100 size added to that gives the centre (190, 90).
    const auto c = UiSystem::get().buttonCentre("Canvas/Ok");
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->x, 190);
    EXPECT_FLOAT_EQ(c->y, 90);
    frame([&] {
        Input::pointerPress(c->x, c->y);
        Input::pointerRelease(c->x, c->y);
    });
    auto* n = scene->find("Counter")->getComponent<ClickCounter>();
    EXPECT_EQ(n->hits, 1);
    EXPECT_EQ(n->last, "ok");
}

// One load must report both mistakes, a fill method name that does not exist and an alignment
// number that is refused, instead of stopping at the first.
TEST_F(Clicks, BadInterfaceValuesInASceneFileAreNamed) {
    const std::string text = R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform"},
                                       {"type": "Image", "fillMethod": "Diagonal"}]},
        {"name": "Label", "components": [{"type": "RectTransform"},
                                         {"type": "Text", "alignment": 12}]}]}]})";
    // The errors are expected, so they are kept off the console. The echo is switched on again
    // before the first assertion, because a failed ASSERT leaves the test at once and would leave
    // it off for later tests.
    Log::setEchoToStderr(false);
    auto r = loadSceneText(text, "bad-ui.json", "bad");
    Log::setEchoToStderr(true);
    ASSERT_FALSE(r.ok());
    // The messages are joined so that the checks do not depend on their order or on how they are
    // split.
    std::string all;
    for (auto& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find("bad-ui.json"), std::string::npos) << all;
    EXPECT_NE(all.find("fillMethod"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Diagonal\" is not valid here"), std::string::npos) << all;
    // Neither Radial nor MiddleCenter occurs in the scene text, so finding them shows that the
    // messages name accepted values.
    EXPECT_NE(all.find("Radial"), std::string::npos) << all;
    EXPECT_NE(all.find("alignment"), std::string::npos) << all;
    EXPECT_NE(all.find("MiddleCenter"), std::string::npos) << all;
}

TEST_F(Clicks, BadValuesSetOnComponentsAreReportedAndRepaired) {
    test::LogCapture capture;
    // Refers to the list inside capture, so it also sees lines that are logged later.
    std::vector<std::string>& lines = capture.lines;
    // Built inactive so the values are in place before the creation step checks them.
    GameObject* root = scene->createObject("Root");
    root->setActive(false);
    GameObject* canvasObject = scene->createObject("Canvas", root);
    auto* canvas = canvasObject->addComponent<Canvas>();
    // One zero component is enough to have the whole resolution replaced by 1080 x 1920.
    canvas->referenceResolution = {0, 1920};
    auto* label = box("Label", canvasObject, {0, 0}, {100, 100})->gameObject()->addComponent<Text>();
    label->fontSize = 0;
    auto* bar = box("Bar", canvasObject, {0, 0}, {100, 100})->gameObject()->addComponent<Image>();
    bar->fillOrigin = 7;
    // Activation runs the checks on all three components, so the repaired values can be read
    // straight afterwards without a frame.
    root->setActive(true);

    EXPECT_EQ(canvas->referenceResolution, glm::vec2(1080, 1920));
    EXPECT_EQ(label->fontSize, 1);
    EXPECT_EQ(bar->fillOrigin, 0);
    // One line for each bad value, in hierarchy order: canvas, label, bar. The count must hold
    // before the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Root/Canvas"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Root/Canvas/Label"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("fillOrigin 7"), std::string::npos) << lines[2];
}

} // namespace
} // namespace canopy::test
