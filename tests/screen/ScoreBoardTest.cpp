// The main menu's 3D board on the real scene: "SCORE" in block capitals, every letter as tall as the
// others (a lowercase letter among them reads as "SCOrE").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

using namespace canopy;

namespace {

struct Span {
    float low = 1e9f, high = -1e9f;
};

// The height the boxes of a placed letter cover, in the letter's own frame.
Span heightOf(GameObject* letter) {
    Span s;
    const glm::mat4 toLetter = letter->transform().worldToLocal();
    std::vector<MeshRenderer*> parts;
    letter->getComponentsInChildren(parts);
    for (MeshRenderer* part : parts) {
        const glm::mat4 m = toLetter * part->transform().localToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec4 c(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f, 1.f);
            const float y = (m * c).y;
            s.low = std::min(s.low, y);
            s.high = std::max(s.high, y);
        }
    }
    return s;
}

} // namespace

TEST(ScoreBoard, SpellsScoreInCapitalsOfOneHeight) {
    test::loadGameScene(false);
    test::runFrames(3);
    Scene& scene = Engine::get().activeScene();
    GameObject* placed = scene.findPath("ScoreBoard/letters");
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->childCount(), 5u);
    const Span s0 = heightOf(placed->children()[0]);
    for (GameObject* letter : placed->children()) {
        SCOPED_TRACE(letter->name);
        const Span s = heightOf(letter);
        EXPECT_NEAR(s.low, s0.low, 0.03f);
        EXPECT_NEAR(s.high, s0.high, 0.03f);
    }
}
