// The panels of a run that show only now and then (the high-score-ahead panel, the letter board, the
// power-up panel, the fight panel, the message board) and the score panel over both end screens: with their longest
// figures, at every window size, on screen and clear of everything shown with them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LayoutChecks.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"

using namespace canopy;
using canopy::test::inside;
using canopy::test::overlap;

namespace {

// The box a widget covers (a bare label: its glyphs); every label in it must keep its glyphs inside
// the widget's box.
std::optional<Rect> panelWidget(GameObject* o, std::vector<std::string>& faults, const std::string& where) {
    const bool bare = !o->getComponent<Image>() && o->getComponent<Text>();
    const Rect box = o->getComponent<RectTransform>()->worldRect();
    std::optional<Rect> covered;
    if (!bare) covered = box;
    std::vector<Text*> labels;
    o->getComponentsInChildren(labels);
    for (Text* t : labels) {
        const auto glyphs = test::ink(*t);
        if (!glyphs) continue;
        const float scale = t->gameObject()->getComponent<RectTransform>()->layout().scale.y;
        if (!inside(*glyphs, box, 0.12f * float(t->fontSize) * scale))
            faults.push_back(where + ": " + objectPath(t->gameObject()) + " spills out of " + objectPath(o));
        if (bare) covered = *glyphs;
    }
    return covered;
}

void setText(Scene& s, const char* path, const char* text) {
    if (GameObject* o = s.findPath(path)) o->getComponent<Text>()->setText(text);
}

} // namespace

TEST(Layout, RunPanelsAndTheScorePanelReadAtEveryWindowSize) {
    test::loadGameScene(false);
    test::runFrames(3);
    Scene& scene = Engine::get().activeScene();
    GameObject* canvas = scene.findPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The longest figures a run shows.
    setText(scene, "Canvas/HudPanel/ScoreBox/Label", "9999999");
    setText(scene, "Canvas/HudPanel/CoinsBox/Label", "99999");
    setText(scene, "Canvas/HudPanel/HighScoreAhead/Counter", "450");
    setText(scene, "Canvas/HudPanel/LetterCounter/Label", "6/6");
    setText(scene, "Canvas/HudPanel/FruitCounter/Label", "8/8");
    setText(scene, "Canvas/HudPanel/LetterBoard/Word", "<color=red>RAC</COLOR>OON");
    setText(scene, "Canvas/MessageBoard/Message", "Wo hoo! You collected all fruits!");
    setText(scene, "Canvas/MessagePanel/Message", "Now, swipe left or right to escape obstacles");
    for (const char* p : {"Canvas/ScorePanel/CoinsRow/Collected", "Canvas/ScorePanel/CoinsRow/Total",
                          "Canvas/ScorePanel/ScoreRow/Collected", "Canvas/ScorePanel/ScoreRow/Total",
                          "Canvas/HighScorePanel/Scores/RunScore", "Canvas/HighScorePanel/Scores/BestScore",
                          "Canvas/VillainCheerPanel/Scores/RunScore"})
        setText(scene, p, "9999999");

    struct Screen {
        std::vector<const char*> panels; // shown together; their active children are the widgets
        std::vector<const char*> extra;  // widgets that show now and then over them
        std::vector<const char*> hidden = {}; // widgets of the panels not shown then
    };
    const std::vector<Screen> screens = {
        {{"HudPanel", "MessageBoard"},
         {"HudPanel/HighScoreAhead", "HudPanel/LetterBoard", "HudPanel/PowerupPanel", "HudPanel/CombatPanel",
          "MessageBoard"}},
        // The tutorial's message, slid in over the run once the countdown is over (the tutorial
        // spells no words).
        {{"HudPanel", "MessagePanel"}, {"HudPanel/HighScoreAhead", "MessagePanel/Message"},
         {"HudPanel/Countdown", "HudPanel/LetterBoard"}},
        {{"VillainCheerPanel", "ScorePanel"}, {}},
        {{"HighScorePanel", "ScorePanel"}, {}},
    };
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}, {900, 600}, {1200, 1000}, {364, 648}};
    std::vector<std::string> faults;
    for (const auto s : sizes) {
        Input::setScreenSize(s.w, s.h);
        const Rect screenRect{{0.f, 0.f}, {float(s.w), float(s.h)}};
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (const Screen& sc : screens) {
            for (GameObject* c : canvas->children()) c->setActive(false);
            for (const char* p : sc.panels) canvas->find(p)->setActive(true);
            for (const char* p : sc.extra) canvas->find(p)->setActive(true);
            std::vector<GameObject*> hidden;
            for (const char* p : sc.hidden)
                if (GameObject* o = canvas->find(p); o && o->activeSelf()) hidden.push_back(o), o->setActive(false);
            // A panel that slides in is read where it slides to.
            for (const char* p : sc.extra)
                if (auto* t = canvas->find(p)->getComponent<PanelTween>(); t && t->kind == PanelTween::Position)
                    canvas->find(p)->transform().localPosition = t->to;
            std::vector<std::pair<std::string, Rect>> boxes;
            for (const char* p : sc.panels) {
                GameObject* panel = canvas->find(p);
                // The message board is a widget itself; the other panels hold widgets.
                if (std::string(p) == "MessageBoard") {
                    if (auto r = panelWidget(panel, faults, size)) boxes.push_back({objectPath(panel), *r});
                    continue;
                }
                for (GameObject* c : panel->children())
                    if (c->activeSelf() && c->getComponent<RectTransform>() &&
                        (!c->children().empty() || c->getComponent<Text>()))
                        if (auto r = panelWidget(c, faults, size)) boxes.push_back({objectPath(c), *r});
            }
            for (size_t i = 0; i < boxes.size(); ++i) {
                if (!inside(boxes[i].second, screenRect, 0.5f)) faults.push_back(size + ": " + boxes[i].first + " is off screen");
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    if (overlap(boxes[i].second, boxes[j].second))
                        faults.push_back(size + ": " + boxes[i].first + " overlaps " + boxes[j].first);
            }
            for (GameObject* o : hidden) o->setActive(true);
        }
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}
