// Cost of a frame of drawing: gathering and uploading the enabled renderers of a pool like the
// game's (2,000 objects, a few hundred active) and building the interface, headless and on the
// offscreen GL context; and a populated track of a few thousand meshes of the kinds the world is
// made of. Frames are timed finished (glFinish): an offscreen context has no swap that waits, so
// without it only the sending of the frame would be timed. Also counts heap allocations per frame
// once running.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "DrawListTiming.h"
#include "tests/support/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiTypes.h"

namespace {
using namespace canopy;

// A HUD: a panel, a score label with colour marks, a coin counter, a bar, six buttons with captions.
void buildHud(Scene& s) {
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    auto place = [&](const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* o = s.createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    };
    GameObject* panel = place("Panel", canvas, {0, 800}, {1000, 200});
    panel->addComponent<Image>()->colour = {0, 0, 0, 0.5f};
    auto* score = place("Score", panel, {0, 30}, {900, 80})->addComponent<Text>();
    score->text = "Score <color=yellow>12345</color>";
    score->fontSize = 60;
    auto* coins = place("Coins", panel, {0, -50}, {900, 60})->addComponent<Text>();
    coins->text = "Coins 87";
    coins->fontSize = 48;
    coins->bold = true;
    place("Bar", canvas, {0, -800}, {800, 40})->addComponent<Image>()->fillAmount = 0.6f;
    for (int i = 0; i < 6; ++i) {
        GameObject* b = place("Button", canvas, {-400.f + 160.f * float(i), -600}, {140, 90});
        b->addComponent<Image>()->colour = {0.2f, 0.6f, 0.2f, 1};
        auto* t = place("Caption", b, {0, 0}, {140, 90})->addComponent<Text>();
        t->text = "PLAY";
        t->fontSize = 36;
        t->alignment = TextAlignment::MiddleCenter;
    }
}

// 2,000 pooled boxes over 300 units of track, one in `activeEvery` active, plus a camera and a sun.
void buildWorld(Scene& s, int activeEvery) {
    GameObject* cam = s.createObject("Main Camera");
    cam->transform().localPosition = {0, 4.5f, -7};
    cam->transform().setLocalEulerAngles({15, 0, 0});
    cam->addComponent<Camera>();
    s.createObject("Sun")->addComponent<Light>();
    for (int k = 0; k < 2000; ++k) {
        GameObject* o = s.createObject("Pooled");
        o->transform().localPosition = {float(k % 3) * 6 - 6, 0.5f, float(k % 300)};
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = k % 4 == 0 ? "coin" : "box";
        if (k % activeEvery) o->setActive(false);
    }
}

void BM_UiDrawListBuild(benchmark::State& state) {
    registerUiTypes();
    Engine::get().reset();
    Scene& s = Engine::get().newScene("bench");
    Input::setScreenSize(1080, 1920);
    buildHud(s);
    timeDrawListBuilds(state);
    Engine::get().reset();
}
BENCHMARK(BM_UiDrawListBuild)->Unit(benchmark::kMicrosecond);

// The keyboard focus's walk of the same interface, which a drawn frame makes once (what can be
// focused, in reading order, and whether anything covers it); allocations per walk once running.
void BM_UiFocusUpdate(benchmark::State& state) {
    registerUiTypes();
    Engine::get().reset();
    Scene& s = Engine::get().newScene("bench");
    Input::setScreenSize(1080, 1920);
    buildHud(s);
    for (GameObject* c : s.findPath("Canvas")->children())
        if (c->name == "Button") c->addComponent<Button>();
    UiFocus& focus = UiFocus::get();
    focus.update();
    const std::size_t before = alloc::countOnThisThread();
    long walks = 0;
    for (auto _ : state) {
        focus.update();
        benchmark::DoNotOptimize(focus.focused());
        ++walks;
    }
    state.counters["allocs/walk"] = double(alloc::countOnThisThread() - before) / double(walks ? walks : 1);
    state.counters["candidates"] = double(focus.candidates().size());
    focus.reset();
    Engine::get().reset();
}
BENCHMARK(BM_UiFocusUpdate)->Unit(benchmark::kMicrosecond);

// The offscreen context and an empty scene for a frame benchmark; false (and the benchmark skipped)
// without a GL context.
bool openOffscreen(benchmark::State& state, int w, int h, Scene*& scene) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    registerRenderTypes();
    registerUiTypes();
    Engine::get().reset();
    scene = &Engine::get().newScene("bench");
    if (!RenderSystem::get().init(w, h, "bench", false)) {
        state.SkipWithError("no GL context");
        return false;
    }
    return true;
}

// Times finished frames (render, present, finish) after three warm-up frames, counting allocations.
void timeFinishedFrames(benchmark::State& state) {
    auto& rs = RenderSystem::get();
    for (int i = 0; i < 3; ++i) {
        rs.render();
        rs.present();
        rs.finish();
    }
    const size_t before = canopy::alloc::count();
    for (auto _ : state) {
        rs.render();
        rs.present();
        rs.finish();
    }
    state.counters["allocs/frame"] = double(canopy::alloc::count() - before) / double(state.iterations());
}

// One finished frame on the offscreen context. Args: width, height, active one in N.
void BM_RenderFrame(benchmark::State& state) {
    Scene* s = nullptr;
    if (!openOffscreen(state, int(state.range(0)), int(state.range(1)), s)) return;
    auto& rs = RenderSystem::get();
    buildWorld(*s, int(state.range(2)));
    buildHud(*s);
    timeFinishedFrames(state);
    state.counters["instances"] = rs.lastFrame().instances;
    Engine::get().reset();
    rs.shutdown();
}
BENCHMARK(BM_RenderFrame)
    ->Args({16, 16, 7})      // almost no pixels: the CPU side and vertex work
    ->Args({1280, 720, 7})   // ~290 of 2,000 active
    ->Args({1280, 720, 1})   // all 2,000 active
    ->Args({540, 960, 7})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The track as the world lays it: ground tiles and verges (long boxes that bend), planks, trees of a
// trunk and a crown, bushes, obstacles, coin lines, over 400 units ahead of the camera (the last 80
// past the end of the fog, which are not drawn), with the runner's body parts near the camera.
int buildTrack(Scene& s) {
    GameObject* cam = s.createObject("Main Camera");
    cam->transform().localPosition = {0, 6.f, -8};
    cam->transform().setLocalEulerAngles({12, 0, 0});
    cam->addComponent<Camera>();
    s.createObject("Sun")->addComponent<Light>();
    int count = 0;
    auto add = [&](const char* mesh, glm::vec3 pos, glm::vec3 scale, Color c) {
        GameObject* o = s.createObject("Part");
        o->transform().localPosition = pos;
        o->transform().localScale = scale;
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh;
        r->colour = c;
        ++count;
    };
    const Color ground{0.9f, 0.72f, 0.5f, 1}, grass{0.3f, 0.6f, 0.25f, 1}, wood{0.45f, 0.3f, 0.15f, 1},
        leaf{0.2f, 0.5f, 0.15f, 1}, gold{1, 0.85f, 0.2f, 1};
    for (int z = 0; z < 400; z += 20) {
        add("box", {0, -0.5f, float(z) + 10}, {18, 1, 20}, ground);
        add("box", {-14, -0.4f, float(z) + 10}, {10, 1, 20}, grass);
        add("box", {14, -0.4f, float(z) + 10}, {10, 1, 20}, grass);
        add("box", {-9.2f, 0.3f, float(z) + 10}, {0.4f, 0.6f, 20}, wood);
        add("box", {9.2f, 0.3f, float(z) + 10}, {0.4f, 0.6f, 20}, wood);
    }
    for (int k = 0; k < 400; ++k) {
        const float z = float(k);
        const float side = k % 2 ? -1.f : 1.f;
        add("cylinder", {side * (12 + float(k % 5)), 3, z}, {0.5f, 6, 0.5f}, wood);
        add("sphere", {side * (12 + float(k % 5)), 6.5f, z}, {4, 2.5f, 4}, leaf);
        add("sphere", {side * (20 + float(k % 7)), 0.8f, z + 0.5f}, {2, 1.5f, 2}, leaf);
        if (k % 4 == 0) add("box", {float(k % 3) * 6 - 6, 1, z}, {4, 2, 1}, wood);
        if (k % 2 == 0) add("coin", {float((k / 2) % 3) * 6 - 6, 1, z}, {1, 1, 1}, gold);
        if (k % 10 == 0) add("cone", {side * 9.8f, 0.6f, z}, {0.8f, 1.2f, 0.8f}, leaf);
        if (k % 16 == 0) add("plane", {0, 0.02f, z}, {16, 1, 4}, ground);
    }
    for (int p = 0; p < 24; ++p) add(p % 3 ? "box" : "capsule", {0, 1.f + 0.1f * float(p), 0}, {0.4f, 0.5f, 0.3f}, wood);
    return count;
}

// A frame of the populated track at 1280x720 and 540x960: the figure the 120 fps goal is about.
void BM_RenderTrackFrame(benchmark::State& state) {
    Scene* s = nullptr;
    if (!openOffscreen(state, int(state.range(0)), int(state.range(1)), s)) return;
    auto& rs = RenderSystem::get();
    const int meshes = buildTrack(*s);
    buildHud(*s);
    timeFinishedFrames(state);
    state.counters["meshes"] = meshes;
    state.counters["drawn"] = rs.lastFrame().instances;
    state.counters["drawCalls"] = rs.lastFrame().drawCalls;
    state.counters["triangles"] = rs.lastFrame().triangles + rs.lastFrame().shadowTriangles;
    state.counters["vertices"] = rs.lastFrame().vertices + rs.lastFrame().shadowVertices;
    Engine::get().reset();
    rs.shutdown();
}
BENCHMARK(BM_RenderTrackFrame)->Args({16, 16})->Args({1280, 720})->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
