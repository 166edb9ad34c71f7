// Frames of the real game drawn on the offscreen GL context while the bot plays seed 3 over the
// populated track: every step of the game is drawn twice, once with the pieces' still shapes merged
// (MergedMeshes.h) and once with each drawn on its own, in turn and in alternating order, so that the
// machine's load falls on both alike. Frames are timed finished (glFinish). Reports the medians of
// both and the median of their ratios, per frame. Arguments: width, height, graphics quality.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "autoplay/Autoplay.h"
#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

namespace {
using namespace canopy;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_DrawnTrack(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    const int w = int(state.range(0)), h = int(state.range(1));
    RenderSystem& rs = RenderSystem::get();
    if (!rs.init(w, h, "bench", false)) {
        state.SkipWithError("no GL context");
        return;
    }
    registerAllTypes();
    Store::get().clearForTest();
    Store::get().setInt("tutorial", 1);
    Input::reset();
    Engine& engine = Engine::get();
    engine.reset();
    engine.setContentDir(CANOPY_SOURCE_DIR "/content");
    AudioDevice::get().init(AudioBackend::Software);
    AudioSystem::get().install();
    PhysicsWorld::get().install();
    UiSystem::get().install();
    if (!engine.loadScene("Main") || !GameGlobals::instance) {
        state.SkipWithError("the game scene does not load");
        rs.shutdown();
        return;
    }
    GameGlobals::instance->setGameAutoStart();
    GraphicsQuality::set(int(state.range(2)));
    Input::setScreenSize(w, h);
    Autoplay bot(3);
    int frame = 0;
    auto step = [&] {
        Input::beginFrame();
        bot.apply(frame++, Time::timeAsDouble() + 1.0 / 60.0);
        engine.frame(1.0 / 60.0);
    };
    auto timed = [&](bool merged) {
        rs.setMerging(merged);
        const auto t0 = std::chrono::steady_clock::now();
        rs.render();
        rs.finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (int i = 0; i < 6 * 60; ++i) step(); // the run is under way on the populated track
    for (int i = 0; i < 20; ++i) timed(i % 2 == 0);
    std::vector<double> merged, single, ratio;
    int meshesMerged = 0, meshesSingle = 0, trianglesMerged = 0, trianglesSingle = 0, drawsMerged = 0, drawsSingle = 0;
    for (auto _ : state) {
        step();
        double m = 0.0, s = 0.0;
        if (frame % 2) {
            m = timed(true);
            meshesMerged = rs.lastFrame().instances;
            trianglesMerged = rs.lastFrame().triangles;
            drawsMerged = rs.lastFrame().worldDrawCalls;
            s = timed(false);
        } else {
            s = timed(false);
            m = timed(true);
            meshesMerged = rs.lastFrame().instances;
            trianglesMerged = rs.lastFrame().triangles;
            drawsMerged = rs.lastFrame().worldDrawCalls;
        }
        if (frame % 2) {
            meshesSingle = rs.lastFrame().instances;
            trianglesSingle = rs.lastFrame().triangles;
            drawsSingle = rs.lastFrame().worldDrawCalls;
        }
        merged.push_back(m);
        single.push_back(s);
        ratio.push_back(m / std::max(s, 1e-6));
    }
    rs.setMerging(true);
    state.counters["merged_ms"] = median(merged);
    state.counters["single_ms"] = median(single);
    state.counters["ratio"] = median(ratio);
    state.counters["meshes_merged"] = meshesMerged;
    state.counters["meshes_single"] = meshesSingle;
    state.counters["triangles_merged"] = trianglesMerged;
    state.counters["triangles_single"] = trianglesSingle;
    state.counters["draws_merged"] = drawsMerged;
    state.counters["draws_single"] = drawsSingle;
    engine.reset();
    rs.shutdown();
}
BENCHMARK(BM_DrawnTrack)
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 0})
    ->Args({540, 960, 2})
    ->Args({540, 960, 0})
    ->Args({320, 180, 2})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
