// The interface's procedural icons: building the draw list of the game's own HUD during a run (the
// heart gauge, score and coin boxes, letter and fruit counters, the power-up panel, the message
// board), with its icons drawn, against the same HUD with the sprites taken off (plain rectangles).
#include <benchmark/benchmark.h>

#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Image.h"
#include "tests/support/AllocCounter.h"

using namespace canopy;

namespace {

void BM_HudDrawList(benchmark::State& state) {
    const bool icons = state.range(0) != 0;
    registerAllTypes();
    Engine::get().reset();
    Engine::get().setContentDir(CANOPY_CONTENT_DIR);
    Input::setScreenSize(int(state.range(1)), int(state.range(2)));
    Engine::get().loadScene("Main");
    Scene& s = Engine::get().activeScene();
    GameObject* canvas = s.findPath("Canvas");
    for (GameObject* c : canvas->children()) c->setActive(false);
    for (const char* p : {"HudPanel", "MessageBoard", "HudPanel/PowerupPanel", "HudPanel/LetterBoard"})
        canvas->find(p)->setActive(true);
    std::vector<Image*> images;
    canvas->getComponentsInChildren(images, true);
    int withSprite = 0;
    for (Image* i : images)
        if (!i->sprite.empty()) {
            ++withSprite;
            if (!icons) i->sprite.clear();
        }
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
    state.counters["sprites"] = withSprite;
    state.counters["triangles"] = double(list.indices().size() / 3);
    Engine::get().reset();
}

} // namespace

BENCHMARK(BM_HudDrawList)
    ->ArgNames({"icons", "w", "h"})
    ->Args({1, 540, 960})
    ->Args({0, 540, 960})
    ->Args({1, 1280, 720})
    ->Args({1, 1080, 1920})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
