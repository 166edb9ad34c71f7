// Animals, trails and fighters on the track, measured on the real templates.
//
// BM_FrameWithMoversAndFighters: one engine frame (1/60 s: the per-frame steps, a physics step most
// frames, the animators) with 20 moving obstacles started (the eight animals and the six trails, copies
// of content/templates/objects) running at the runner, and 10 fighters in the right lane whose fight
// zones the runner is in (each measures its distance to the runner every physics step). The runner is
// moved 0.65 forward each frame and put back at the end of the stretch (outside the timing), so the
// meshes keep closing in. Reports the heap allocations of the timed loop per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "presentation/AudioController.h"
#include "runner/Controller.h"
#include "tests/support/AllocCounter.h"
#include "world/CharacterObstacle.h"
#include "world/MovingObstacle.h"

using namespace canopy;

namespace {

const char* const kMovers[] = {"MovingElephant", "MovingGazelle", "MovingGireffe", "MovingHippo", "MovingLion",
                               "MovingRhino",    "MovingTiger",   "MovingZebra",   "TrailYellow3", "TrailGreen3",
                               "TrailGray3",     "TrailYellow5",  "TrailGreen5",   "TrailGray5"};

void BM_FrameWithMoversAndFighters(benchmark::State& state) {
    Engine::get().reset();
    Engine::get().setContentDir(CANOPY_CONTENT_DIR);
    registerAllTypes();
    PhysicsWorld::get().install();
    auto owned = std::make_unique<Scene>("bench", false);
    Scene& s = *owned;
    GameObject* central = s.createObject("Main");
    auto* runner = central->addComponent<Controller>();
    central->addComponent<AudioController>();
    auto* globals = central->addComponent<GameGlobals>();
    GameObject* player = s.createObject("Player");
    auto* mover = player->addComponent<CharacterMover>();
    mover->height = 3.5f;
    mover->radius = 0.65f;
    s.createObject("playerController", player);
    GameObject* ground = s.createObject("ground");
    ground->tag = "ground";
    ground->transform().localPosition = {0.f, -0.5f, 400.f};
    ground->addComponent<BoxCollider>()->size = {40.f, 1.f, 1000.f};
    Engine::get().setActiveScene(std::move(owned));
    globals->setCurrentGameState("OnGameRunning");
    runner->setEnabled(false); // the benchmark moves "Player" itself

    std::vector<MovingObstacle*> movers;
    for (int i = 0; i < 20; ++i) {
        GameObject* t = Engine::get().findTemplate(kMovers[i % 14]);
        if (!t) {
            state.SkipWithError("missing object template");
            return;
        }
        const float x = i % 2 ? -6.f : 6.f;
        GameObject* o = instantiate(*t, glm::vec3(x, 0.f, 150.f + 40.f * float(i)), glm::quat(1.f, 0.f, 0.f, 0.f));
        movers.push_back(o->getComponent<MovingObstacle>());
    }
    std::vector<CharacterObstacle*> fighters;
    GameObject* ft = Engine::get().findTemplate("EnemyFighter");
    if (!ft) {
        state.SkipWithError("missing the fighter template");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* o = instantiate(*ft, glm::vec3(6.f, 0.f, 200.f + 60.f * float(i)), glm::quat(1.f, 0.f, 0.f, 0.f));
        fighters.push_back(o->getComponent<CharacterObstacle>());
    }
    Engine::get().frame(1.0 / 60.0); // start steps
    for (MovingObstacle* m : movers) m->doActive();
    for (CharacterObstacle* f : fighters) {
        f->doActive();
        f->active = true; // as if the runner were in every zone: the per-step check runs for all ten
    }
    auto restart = [&] {
        player->transform().setPosition({0.f, 0.f, 0.f});
        for (MovingObstacle* m : movers) {
            m->doDeactive();
            m->doActive();
        }
    };
    for (int i = 0; i < 120; ++i) { // every pool, cache and list at its size
        player->transform().translate({0.f, 0.f, 0.65f});
        Engine::get().frame(1.0 / 60.0);
    }
    restart();
    const std::size_t before = alloc::count();
    long frames = 0;
    for (auto _ : state) {
        player->transform().translate({0.f, 0.f, 0.65f});
        Engine::get().frame(1.0 / 60.0);
        if (player->transform().position().z > 140.f) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        ++frames;
    }
    state.counters["allocs/frame"] = double(alloc::count() - before) / double(std::max(1L, frames));
    state.counters["movers"] = double(MovingObstacle::activeMovingObstacles.size());
    int active = 0;
    for (CharacterObstacle* f : fighters) active += f->active ? 1 : 0;
    state.counters["fighters"] = active;
    Engine::get().reset();
}
BENCHMARK(BM_FrameWithMoversAndFighters);

} // namespace

BENCHMARK_MAIN();
