// What the renderer leaves out of the real game's frames, and what it draws lighter, must not show:
// the same pixels with and without it, on the populated track.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GameScene.h"
#include "autoplay/Autoplay.h"
#include "tests/support/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/time/Time.h"

using namespace canopy;

namespace {

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    RenderSystem::FrameStats stats;
};

Frame draw() {
    RenderSystem& rs = RenderSystem::get();
    Frame f;
    rs.render();
    EXPECT_TRUE(rs.readPixels(f.rgba, f.width, f.height));
    f.stats = rs.lastFrame();
    rs.finish();
    return f;
}

int differentPixels(const Frame& a, const Frame& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

class DrawnWorld : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        const auto [w, h] = GetParam();
        if (!RenderSystem::get().init(w, h, "test", false)) GTEST_SKIP() << "no GL context here";
        test::loadGameScene(true, true);
        GraphicsQuality::set(2);
        Input::setScreenSize(w, h);
    }
    // The bot plays, as in the benchmark's run, so the run goes on over the populated track.
    void play(int frames) {
        for (int i = 0; i < frames; ++i, ++frame_) {
            Input::beginFrame();
            bot_.apply(frame_, Time::timeAsDouble() + 1.0 / 60.0);
            Engine::get().frame(1.0 / 60.0);
        }
    }
    void TearDown() override {
        RenderSystem::get().setViewCulling(true);
        RenderSystem::get().setDetailTolerance(RenderSystem::kDetailTolerancePixels);
        Engine::get().reset();
        RenderSystem::get().shutdown();
    }
    Autoplay bot_{3};
    int frame_ = 0;
};

// The bend drops the far track and turns it sideways: what is left out for lying beside, above or
// below the view must be what the bent world does not show. Taken at moments of the run with the
// track laid ahead (the run goes from about 4 s).
TEST_P(DrawnWorld, LeavingOutWhatLiesOutsideTheViewChangesNoPixel) {
    RenderSystem& rs = RenderSystem::get();
    int leftOut = 0;
    for (int at : {5, 9, 14}) {
        play(at * 60 - frame_);
        rs.setViewCulling(false);
        const Frame all = draw();
        rs.setViewCulling(true);
        const Frame culled = draw();
        EXPECT_EQ(differentPixels(all, culled), 0) << "at " << at << " s";
        leftOut += all.stats.instances - culled.stats.instances;
        EXPECT_GT(culled.stats.instances, 150) << "the populated track should be in view at " << at << " s";
    }
    EXPECT_GT(leftOut, 10) << "something outside the view should have been left out";
}

// Round meshes small on screen are drawn with fewer segments: their outlines move by a pixel or so,
// and nothing else changes. Compared with every round mesh drawn in full: few pixels change, and
// those by little more than the edge's antialiasing-free step would (an outline moved by a pixel),
// while the frame sends clearly fewer triangles.
TEST_P(DrawnWorld, LighterRoundFormsMoveOnlyOutlines) {
    RenderSystem& rs = RenderSystem::get();
    for (int at : {5, 9, 14}) {
        play(at * 60 - frame_);
        rs.setDetailTolerance(0.f);
        const Frame full = draw();
        rs.setDetailTolerance(RenderSystem::kDetailTolerancePixels);
        const Frame light = draw();
        int changed = 0;
        for (size_t i = 0; i < full.rgba.size(); i += 4) {
            const int d = std::abs(full.rgba[i] - light.rgba[i]) + std::abs(full.rgba[i + 1] - light.rgba[i + 1]) +
                          std::abs(full.rgba[i + 2] - light.rgba[i + 2]);
            if (d > 24) ++changed;
        }
        const int pixels = full.width * full.height;
        EXPECT_LT(changed, pixels / 100) << "at " << at << " s";
        EXPECT_LT(light.stats.triangles, full.stats.triangles * 9 / 10) << "at " << at << " s";
        EXPECT_EQ(light.stats.instances, full.stats.instances);
    }
}

// A run under way allocates nothing to draw its frames: the instance lists and buffers are kept at
// the largest frame seen.
TEST_P(DrawnWorld, DrawingARunAllocatesNothing) {
    RenderSystem& rs = RenderSystem::get();
    play(6 * 60);
    for (int i = 0; i < 30; ++i) draw();
    size_t drawing = 0;
    for (int i = 0; i < 240; ++i) {
        play(1);
        const size_t before = alloc::countOnThisThread();
        rs.render();
        drawing += alloc::countOnThisThread() - before;
        rs.finish();
    }
    EXPECT_EQ(drawing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawnWorld, ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}));

} // namespace
