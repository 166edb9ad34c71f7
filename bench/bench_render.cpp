// Cost of a frame of drawing: gathering and uploading the enabled renderers of a pool like the
// game's (2,000 objects, a few hundred active) and building the interface, headless and on the
// offscreen GL context. Also counts heap allocations per frame once running.
#include <benchmark/benchmark.h>

#include <cstdlib>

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
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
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
    FontAtlas font;
    font.load();
    UiDrawList list;
    list.build(font);
    const size_t before = canopy::alloc::count();
    for (auto _ : state) {
        list.build(font);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] = double(canopy::alloc::count() - before) / double(state.iterations());
    state.counters["triangles"] = double(list.indices().size() / 3);
    Engine::get().reset();
}
BENCHMARK(BM_UiDrawListBuild)->Unit(benchmark::kMicrosecond);

// One frame on the offscreen context: render() + present(). Args: width, height, active one in N.
void BM_RenderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    registerRenderTypes();
    registerUiTypes();
    Engine::get().reset();
    Scene& s = Engine::get().newScene("bench");
    auto& rs = RenderSystem::get();
    const int w = int(state.range(0)), h = int(state.range(1));
    if (!rs.init(w, h, "bench", false)) {
        state.SkipWithError("no GL context");
        return;
    }
    buildWorld(s, int(state.range(2)));
    buildHud(s);
    for (int i = 0; i < 3; ++i) {
        rs.render();
        rs.present();
    }
    const size_t before = canopy::alloc::count();
    for (auto _ : state) {
        rs.render();
        rs.present();
    }
    state.counters["allocs/frame"] = double(canopy::alloc::count() - before) / double(state.iterations());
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

} // namespace

BENCHMARK_MAIN();
