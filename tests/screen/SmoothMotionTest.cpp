// The runner is drawn between its physics steps: every frame of a steady run advances it, and by
// about the same amount.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "GameScene.h"
#include "tests/support/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameInterpolation.h"

using namespace canopy;

namespace {
struct Track {
    std::vector<float> drawn, stepped, cameraDrawn, villainsDrawn;
    size_t drawAllocations = 0; // on the game thread, while working out and taking off the offsets
                                // (the sound helpers may still be synthesizing meanwhile)
};

// 120 frames of the run once the countdown has let the runner go (it runs from about 4 s), before the
// first obstacle of the first run's track.
Track recordRun() {
    test::loadGameScene(true);
    test::runFrames(int(4.2 * 60));
    GameObject* player = Engine::get().activeScene().find("Player");
    GameObject* villains = Engine::get().activeScene().find("villians");
    EXPECT_NE(player, nullptr);
    Track t;
    if (!player) return t;
    FrameInterpolation& fi = FrameInterpolation::get();
    t.drawn.reserve(120);
    t.stepped.reserve(120);
    t.cameraDrawn.reserve(120);
    t.villainsDrawn.reserve(120);
    for (int i = 0; i < 120; ++i) {
        test::runFrames(1);
        const size_t before = canopy::alloc::countOnThisThread();
        fi.prepareDraw();
        t.drawn.push_back(fi.drawnPosition(player).z);
        t.stepped.push_back(player->transform().position().z);
        if (Camera* c = Camera::main()) t.cameraDrawn.push_back(fi.drawnPosition(c->gameObject()).z);
        if (villains) t.villainsDrawn.push_back(fi.drawnPosition(villains).z);
        fi.finishDraw();
        t.drawAllocations += canopy::alloc::countOnThisThread() - before;
    }
    return t;
}

struct Steps {
    int still = 0;
    float mean = 0, worst = 0; // worst: largest relative distance from the mean
};
Steps steps(const std::vector<float>& z) {
    std::vector<float> d;
    for (size_t i = 1; i < z.size(); ++i) d.push_back(z[i] - z[i - 1]);
    Steps s;
    if (d.empty()) return s;
    s.mean = std::accumulate(d.begin(), d.end(), 0.f) / float(d.size());
    for (float v : d) {
        if (v <= 0.f) ++s.still;
        s.worst = std::max(s.worst, std::abs(v - s.mean) / s.mean);
    }
    return s;
}
} // namespace

TEST(SmoothMotion, TheDrawnRunnerCameraAndVillainsAdvanceEvenlyEveryFrame) {
    const Track t = recordRun();
    ASSERT_EQ(t.drawn.size(), 120u);
    const Steps drawn = steps(t.drawn);
    EXPECT_GT(drawn.mean, 0.5f) << "the runner should be running";
    EXPECT_EQ(drawn.still, 0);
    EXPECT_LE(drawn.worst, 0.25f);
    // The stepped positions, which the game logic reads, still hold in one frame of six: that is
    // what the drawing hides.
    EXPECT_GT(steps(t.stepped).still, 15);
    // The camera follows what is drawn of the runner, not its steps.
    ASSERT_EQ(t.cameraDrawn.size(), 120u);
    const Steps camera = steps(t.cameraDrawn);
    EXPECT_EQ(camera.still, 0);
    EXPECT_LE(camera.worst, 0.25f);
    // So do the villains, which the runner drags behind it in its steps.
    ASSERT_EQ(t.villainsDrawn.size(), 120u);
    EXPECT_EQ(steps(t.villainsDrawn).still, 0);
    EXPECT_LE(steps(t.villainsDrawn).worst, 0.25f);
    EXPECT_EQ(t.drawAllocations, 0u);
    // Never more than one step behind.
    for (size_t i = 0; i < t.drawn.size(); ++i) {
        EXPECT_LE(t.drawn[i], t.stepped[i] + 1e-4f);
        EXPECT_GE(t.drawn[i], t.stepped[i] - 2.f * drawn.mean);
    }
}

// A teleport (a new run puts the runner back at the start) is drawn at once, not slid across; a
// shift of the whole world moves the remembered positions with it.
TEST(SmoothMotion, TeleportsAreDrawnAtOnceAndOriginShiftsAreSeamless) {
    test::loadGameScene(true);
    test::runFrames(6 * 60);
    GameObject* player = Engine::get().activeScene().find("Player");
    ASSERT_NE(player, nullptr);
    FrameInterpolation& fi = FrameInterpolation::get();

    test::runFrames(1);
    fi.prepareDraw();
    const glm::vec3 before = fi.drawnPosition(player);
    fi.finishDraw();
    const glm::vec3 shift(0.f, 0.f, -1024.f);
    player->transform().setPosition(player->transform().position() + shift);
    fi.onOriginShift(shift);
    fi.prepareDraw();
    EXPECT_NEAR(fi.drawnPosition(player).z, before.z - 1024.f, 1e-2f);
    fi.finishDraw();

    player->transform().setPosition(glm::vec3(0.f, 0.f, 5.f));
    fi.prepareDraw();
    EXPECT_EQ(fi.drawnPosition(player), glm::vec3(0.f, 0.f, 5.f));
    fi.finishDraw();
}
