// The interface at the window sizes people use, from a 9:16 phone to a 16:9 desktop: on every
// screen of the game, the texts and buttons stay on screen, inside their boxes, and clear of each
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LayoutChecks.h"
#include "game_flow/GameGlobals.h"
#include "menus/DialogWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/UiSystem.h"

using namespace canopy;
using canopy::test::ink;
using canopy::test::inside;
using canopy::test::overlap;

namespace {

struct Box {
    std::string path;
    Rect rect;
};

Rect unite(const Rect& a, const Rect& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

// Checks one widget (a button, a label or a strip with a label) and gives the pixels it covers.
std::optional<Rect> widget(GameObject* o, std::vector<std::string>& faults, const std::string& where) {
    std::optional<Rect> covered;
    const auto* rt = o->getComponent<RectTransform>();
    const bool solid = o->getComponent<Button>() || o->getComponent<Image>();
    if (solid && rt) covered = rt->worldRect();
    auto addText = [&](GameObject* t) {
        const Text* text = t->getComponent<Text>();
        if (!text || !t->activeInHierarchy()) return;
        const auto r = ink(*text);
        if (!r) return;
        const float slack = 0.12f * float(text->fontSize) * (rt ? rt->layout().scale.y : 1.f);
        const Rect own = t->getComponent<RectTransform>()->worldRect();
        if (!inside(*r, own, slack)) faults.push_back(where + ": the text of " + objectPath(t) + " spills out of its box");
        if (solid && rt && !inside(*r, rt->worldRect(), slack))
            faults.push_back(where + ": the text of " + objectPath(t) + " spills out of " + objectPath(o));
        covered = covered ? unite(*covered, *r) : *r;
    };
    addText(o);
    for (GameObject* c : o->children()) addText(c);
    return covered;
}

// The widgets of one screen: the panel's active children; a child that only groups others (the
// dialog's box) is a screen of its own inside.
// A panel slid out of view (its position tween at the beginning): nothing of it is on screen to read.
// The run-panels test checks such panels slid in.
bool slidOut(GameObject* o) {
    const PanelTween* t = o->getComponent<PanelTween>();
    return t && t->kind == PanelTween::Position && !t->isPlaying() && t->factor() == 0.f && t->from != t->to &&
           glm::vec3(o->transform().localPosition) == t->from;
}

void checkScreen(GameObject* panel, std::vector<std::string>& faults, const std::string& size) {
    const Rect screen{{0.f, 0.f}, {float(Input::screenWidth()), float(Input::screenHeight())}};
    std::vector<Box> boxes;
    for (GameObject* c : panel->children()) {
        if (!c->activeInHierarchy() || slidOut(c)) continue;
        const bool group = !c->getComponent<Button>() && !c->getComponent<Text>() && !c->children().empty() &&
                           c->children().front()->getComponent<RectTransform>() &&
                           (c->find("YesButton") || c->find("OkButton"));
        if (group) {
            if (!inside(c->getComponent<RectTransform>()->worldRect(), screen, 0.5f))
                faults.push_back(size + ": " + objectPath(c) + " is not wholly on screen");
            checkScreen(c, faults, size);
            continue;
        }
        const std::string where = size + " " + objectPath(panel);
        if (auto r = widget(c, faults, where)) boxes.push_back({objectPath(c), *r});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!inside(boxes[i].rect, screen, 0.5f)) faults.push_back(size + ": " + boxes[i].path + " is not wholly on screen");
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlap(boxes[i].rect, boxes[j].rect))
                faults.push_back(size + ": " + boxes[i].path + " overlaps " + boxes[j].path);
    }
}

struct Size {
    int w, h;
};
const Size kSizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}, {900, 600}, {1200, 1000}, {364, 648}};

} // namespace

TEST(Layout, EveryScreenReadsAtEveryWindowSize) {
    test::loadGameScene(false);
    test::runFrames(3);
    Scene& scene = Engine::get().activeScene();
    GameObject* canvas = scene.findPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(DialogWindow::instance, nullptr);
    const char* const panels[] = {"MenuPanel", "HudPanel", "PausePanel", "VillainCheerPanel", "HighScorePanel",
                                  "MessagePanel", "ShopPanel", "DialogPanel"};
    std::vector<std::string> faults;
    for (const Size s : kSizes) {
        Input::setScreenSize(s.w, s.h);
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (const char* name : panels) {
            GameObject* panel = canvas->find(name);
            ASSERT_NE(panel, nullptr) << name;
            for (GameObject* other : canvas->children()) other->setActive(other == panel);
            if (std::string(name) == "DialogPanel") {
                DialogWindow::instance->showDialog(DialogType::YesNo, "Are you sure you want to quit the game?", nullptr);
                test::runFrames(40); // the box has grown to its full size
            }
            if (std::string(name) == "MessagePanel")
                if (auto* t = panel->find("Message")->getComponent<Text>()) t->setText("Collect all the letters!");
            checkScreen(panel, faults, size);
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The buttons the documents name for input scripts are there to be tapped.
TEST(Layout, TheButtonsTheInputScriptDocumentNamesExist) {
    test::loadGameScene(false);
    test::runFrames(3);
    std::ifstream doc(CANOPY_SOURCE_DIR "/docs/input-script.md");
    ASSERT_TRUE(doc.good());
    int named = 0;
    for (std::string line; std::getline(doc, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string when, keyword, path;
        if (!(words >> when >> keyword) || keyword != "button") continue;
        std::getline(words >> std::ws, path);
        path.erase(path.find_last_not_of(" \t") + 1);
        ++named;
        EXPECT_TRUE(UiSystem::get().buttonCentre(path).has_value()) << path;
    }
    EXPECT_GT(named, 0);
}

namespace {
double luminance(double r, double g, double b) {
    auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }
} // namespace

// The menu's hint sits on its own dark strip: whatever the track shows behind it, even white, the
// label keeps a contrast of at least 4.5:1.
TEST(Layout, TheMenuHintReadsOnAnyBackground) {
    test::loadGameScene(false);
    GameObject* hint = Engine::get().activeScene().findPath("Canvas/MenuPanel/Hint");
    ASSERT_NE(hint, nullptr);
    const Image* strip = hint->getComponent<Image>();
    const Text* label = hint->find("Label") ? hint->find("Label")->getComponent<Text>() : nullptr;
    ASSERT_TRUE(strip && label);
    for (double behind : {0.0, 0.5, 1.0}) {
        const Color s = strip->colour, t = label->colour;
        auto over = [](double top, double alpha, double below) { return top * alpha + below * (1 - alpha); };
        const double br = over(s.r, s.a, behind), bg = over(s.g, s.a, behind), bb = over(s.b, s.a, behind);
        const double tr = over(t.r, t.a, br), tg = over(t.g, t.a, bg), tb = over(t.b, t.a, bb);
        EXPECT_GE(contrast(luminance(tr, tg, tb), luminance(br, bg, bb)), 4.5) << "over grey " << behind;
    }
}
