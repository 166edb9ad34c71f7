// The tutorial's message on the real scene, at a phone's and a desktop's window shape: while the
// lane-change lesson's message is up, it covers neither the obstacle it talks about nor the road
// between the runner and it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameScene.h"
#include "LayoutChecks.h"
#include "game_flow/GameState.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/TrackObject.h"

using namespace canopy;

namespace {

// The laid obstacle of the given type nearest ahead of z.
Collider* obstacleAhead(Scene& scene, ObjectType type, float z) {
    Collider* best = nullptr;
    scene.forEachObject([&](GameObject* o) {
        const auto* t = o->getComponent<TrackObject>();
        if (!t || t->placeHolder || t->objectType != type || !o->activeInHierarchy()) return;
        for (GameObject* c : o->children())
            if (Collider* col = c->getComponent<Collider>(); col && col->tag() == "obstacle") {
                const float oz = col->bounds().min.z;
                if (oz > z && (!best || oz < best->bounds().min.z)) best = col;
            }
    });
    return best;
}

// The screen rectangle of a world box, in pixels from the bottom-left.
std::optional<Rect> onScreen(const Bounds& b, glm::vec2 screen) {
    std::optional<Rect> r;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p(corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z);
        const auto s = Camera::main()->worldToScreenPoint(p, screen);
        if (!s) continue;
        if (!r) r = Rect{*s, *s};
        r->min = glm::min(r->min, *s);
        r->max = glm::max(r->max, *s);
    }
    return r;
}

} // namespace

TEST(TutorialMessage, LeavesTheLessonsObstacleAndTheRoadToItInSight) {
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {1280, 720}, {900, 600}};
    for (const auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        test::loadGameScene(true); // a fresh install: the tutorial
        Input::setScreenSize(size.w, size.h);
        const glm::vec2 screen(float(size.w), float(size.h));
        Scene& scene = Engine::get().activeScene();
        GameObject* board = scene.findPath("Canvas/MessagePanel/Message");
        GameObject* player = scene.findPath("Player");
        ASSERT_TRUE(board && player);
        const std::string lesson = "Now, swipe left or right to escape obstacles";
        int frames = 0, checked = 0;
        while (board->getComponent<Text>()->text != lesson && frames++ < 60 * 30) test::runFrames(1);
        ASSERT_EQ(board->getComponent<Text>()->text, lesson);
        Collider* obstacle = obstacleAhead(scene, ObjectType::StaticMonke, player->transform().position().z);
        ASSERT_NE(obstacle, nullptr) << "the lesson's obstacle is laid";
        // From the message on, for the 2.5 s it stays (and as long as the obstacle is still ahead).
        for (int f = 0; f < 150 && player->transform().position().z + 1.f < obstacle->bounds().min.z; ++f) {
            test::runFrames(1);
            if (!board->activeInHierarchy()) continue;
            const Rect message = board->getComponent<RectTransform>()->worldRect();
            Bounds road = obstacle->bounds(); // the obstacle and the road in its lane up to the runner
            road.min.z = player->transform().position().z + 4.f;
            road.min.y = 0.f;
            const auto seen = onScreen(road, screen);
            ASSERT_TRUE(seen.has_value());
            EXPECT_FALSE(test::overlap(message, *seen))
                << "frame " << f << ": the message " << message.min.x << "," << message.min.y << " to " << message.max.x << ","
                << message.max.y << " covers the obstacle ahead " << seen->min.x << "," << seen->min.y << " to "
                << seen->max.x << "," << seen->max.y;
            ++checked;
        }
        EXPECT_GT(checked, 60);
    }
}

// A tutorial run left for the main menu (pause, MAIN MENU) takes its message along.
TEST(TutorialMessage, GoesWithTheRunToTheMenu) {
    test::loadGameScene(true);
    Scene& scene = Engine::get().activeScene();
    GameObject* panel = scene.findPath("Canvas/MessagePanel");
    ASSERT_NE(panel, nullptr);
    int frames = 0;
    while (!panel->activeInHierarchy() && frames++ < 60 * 10) test::runFrames(1);
    ASSERT_TRUE(panel->activeInHierarchy()) << "the first zone shows the message";
    for (const char* state : {"GameStates/onPauseGame", "GameStates/OnBackToMenu"}) {
        scene.findPath(state)->getComponent<GameState>()->ExecuteAll();
        test::runFrames(2);
    }
    EXPECT_TRUE(scene.findPath("Canvas/MenuPanel")->activeInHierarchy());
    EXPECT_FALSE(panel->activeInHierarchy());
}
