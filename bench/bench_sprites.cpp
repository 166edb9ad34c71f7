// The interface's procedural icons: building the draw list of the game's own HUD during a run (the
// heart gauge, score and coin boxes, letter and fruit counters, the power-up panel, the message
// board), with its icons drawn, against the same HUD with the sprites taken off (plain rectangles).
#include <benchmark/benchmark.h>

#include "DrawListTiming.h"
#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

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
    timeDrawListBuilds(state);
    state.counters["sprites"] = withSprite;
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
