// Landscape windows frame the game: the menu's panels stand aside so the runner and the SCORE board
// stay in view, the end screens keep the runner clear, and the run's camera comes in so the three
// lanes fill at least half the window's width at the runner's depth. Portrait windows keep their
// layout (the other layout tests check it).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LayoutChecks.h"
#include "game_flow/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/CameraController.h"

using namespace canopy;
using canopy::test::overlap;

namespace {

struct ViewSize {
    int w, h;
};
const ViewSize kLandscape[] = {{900, 600}, {1280, 720}, {1366, 768}, {1920, 1080}};

std::string name(ViewSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Where the corners of a world box land on screen.
std::optional<Rect> onScreen(const std::vector<glm::vec3>& corners) {
    const Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    const glm::vec2 screen{float(Input::screenWidth()), float(Input::screenHeight())};
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& c : corners) {
        const auto p = cam->worldToScreenPoint(c, screen);
        if (!p) return std::nullopt;
        r.min = glm::min(r.min, *p);
        r.max = glm::max(r.max, *p);
    }
    return r;
}

std::vector<glm::vec3> boxCorners(const glm::vec3& lo, const glm::vec3& hi) {
    std::vector<glm::vec3> c;
    for (int i = 0; i < 8; ++i) c.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    return c;
}

std::optional<Rect> runnerRect() {
    GameObject* player = Engine::get().activeScene().find("Player");
    const auto* mover = player ? player->getComponent<CharacterMover>() : nullptr;
    if (!mover) return std::nullopt;
    const Bounds b = mover->bounds();
    return onScreen(boxCorners(b.min, b.max));
}

// The board's plank: a unit box under the board's transform.
std::optional<Rect> boardRect() {
    GameObject* plank = Engine::get().activeScene().findPath("ScoreBoard/plank");
    if (!plank) return std::nullopt;
    std::vector<glm::vec3> corners;
    for (const glm::vec3& c : boxCorners(glm::vec3(-0.5f), glm::vec3(0.5f))) corners.push_back(plank->transform().transformPoint(c));
    return onScreen(corners);
}

// What a panel shows that could hide the game: its widgets' boxes and its bare labels' glyphs (the
// panel's own full-screen shade, if it has one, is see-through and not counted).
void coverOf(GameObject* o, GameObject* panel, std::vector<std::pair<std::string, Rect>>& out) {
    if (!o->activeInHierarchy()) return;
    if (o != panel) {
        const auto* rt = o->getComponent<RectTransform>();
        if (rt && (o->getComponent<Image>() || o->getComponent<Button>())) {
            out.emplace_back(objectPath(o), rt->worldRect());
            return; // its children are inside it
        }
        if (const Text* t = o->getComponent<Text>())
            if (auto ink = test::ink(*t)) out.emplace_back(objectPath(o), *ink);
    }
    for (GameObject* c : o->children()) coverOf(c, panel, out);
}

void expectClear(const char* what, const std::optional<Rect>& target, const std::vector<const char*>& panels,
                 const std::string& where) {
    ASSERT_TRUE(target.has_value()) << where << ": the " << what << " is not on screen";
    GameObject* canvas = Engine::get().activeScene().findPath("Canvas");
    for (const char* p : panels) {
        GameObject* panel = canvas->find(p);
        ASSERT_NE(panel, nullptr) << p;
        std::vector<std::pair<std::string, Rect>> cover;
        coverOf(panel, panel, cover);
        for (const auto& [path, r] : cover)
            EXPECT_FALSE(overlap(r, *target)) << where << ": " << path << " covers the " << what;
    }
}

void load(ViewSize s) {
    test::loadGameScene(false);
    Input::setScreenSize(s.w, s.h);
    Store::get().setInt("tutorial", 1);
    test::runFrames(60); // the camera settles behind the runner
}

} // namespace

TEST(LandscapeView, TheMenuLeavesTheRunnerAndTheBoardInView) {
    for (const ViewSize s : kLandscape) {
        load(s);
        ASSERT_EQ(GameGlobals::instance->currentGameState, "OnOpeningScene");
        expectClear("runner", runnerRect(), {"MenuPanel"}, name(s));
        expectClear("SCORE board", boardRect(), {"MenuPanel"}, name(s));
    }
}

TEST(LandscapeView, TheEndScreensLeaveTheRunnerInView) {
    for (const ViewSize s : kLandscape) {
        load(s);
        GameGlobals::instance->setGameAutoStart();
        GameGlobals::instance->checkAutoStart();
        // Nobody steers: the run ends on its own, and the end screen comes.
        for (int i = 0; i < 60 * 40 && GameGlobals::instance->currentGameState != "OnVillainCheer" &&
                        GameGlobals::instance->currentGameState != "OnHighScore";
             ++i)
            test::runFrames(1);
        const std::string end = GameGlobals::instance->currentGameState;
        ASSERT_TRUE(end == "OnVillainCheer" || end == "OnHighScore") << name(s) << ": " << end;
        test::runFrames(60);
        expectClear("runner", runnerRect(), {"VillainCheerPanel", "HighScorePanel", "ScorePanel"}, name(s) + " " + end);
    }
}

// The run's camera: the three lanes fill at least half the width at the runner's depth in every
// landscape window, and a portrait window keeps the camera where the scene puts it.
TEST(LandscapeView, TheLanesFillAtLeastHalfTheWidth) {
    const float fovs[] = {65.f, 77.f}; // the scene's, and the widest its start-of-run effect reaches
    for (const ViewSize s : kLandscape) {
        for (float fov : fovs) {
            const float aspect = float(s.w) / float(s.h);
            const float k = landscapeFraming(aspect, fov, 15.f, 10.f, 16.f);
            const float depth = k * (10.f * std::sin(glm::radians(16.f)) + 15.f * std::cos(glm::radians(16.f)));
            const float seen = 2.f * depth * std::tan(glm::radians(fov) * 0.5f) * aspect;
            EXPECT_GE(kFramedLanesWidth / seen, 0.5f) << name(s) << " at " << fov << " degrees";
        }
    }
    EXPECT_EQ(landscapeFraming(540.f / 960.f, 65.f, 15.f, 10.f, 16.f), 1.f);
    EXPECT_EQ(landscapeFraming(1.f, 65.f, 15.f, 10.f, 16.f), 1.f);
    // On the real scene: the lanes' edges at the runner's depth, on screen.
    load({1920, 1080});
    GameObject* player = Engine::get().activeScene().find("Player");
    ASSERT_NE(player, nullptr);
    const glm::vec3 at = player->transform().position();
    const auto edges = onScreen({at + glm::vec3(-kFramedLanesWidth / 2, 0.f, 0.f), at + glm::vec3(kFramedLanesWidth / 2, 0.f, 0.f)});
    ASSERT_TRUE(edges.has_value());
    EXPECT_GE(edges->width(), 0.5f * 1920.f);
}
