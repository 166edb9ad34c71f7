// The runner's contacts and effects, measured on the real components.
//
// BM_RunnerStepWithContacts: one physics step of the engine with the runner running through a laid
// stretch of track: 61 objects in the collision world (ground tiles, walls in the side lanes, coins and
// low-roof zones in the runner's lane), trigger contacts delivered to the runner's contact handling as
// it passes them, and the hit analysis of the wall beside the runner every step. The runner goes back
// to the start at the end of the stretch (outside the timing).
// BM_SpawnEffect: spawning a pick-up sparkle from the effect pool (the copy comes alive with its
// particle burst) and parking it again.
// Both report the heap allocations of the timed loop per iteration (tests/support/AllocCounter).
#include <benchmark/benchmark.h>

#include <vector>

#include "game_flow/GameGlobals.h"
#include "game_flow/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Particles.h"
#include "presentation/AudioController.h"
#include "presentation/CameraController.h"
#include "presentation/EffetcController.h"
#include "runner/ColliderTrigger.h"
#include "runner/Controller.h"
#include "runner/CriticalModeController.h"
#include "tests/support/AllocCounter.h"

using namespace canopy;

namespace {

constexpr float kStretch = 900.f;

struct Track {
    Scene* scene = nullptr;
    Controller* c = nullptr;
    GameObject* player = nullptr;
    std::vector<Collider*> walls;
    int colliders = 0;
};

GameObject* solid(Scene& s, const char* name, const char* tag, glm::vec3 pos, glm::vec3 size, bool trigger, int& count) {
    GameObject* root = s.createObject(std::string(name) + " object");
    root->transform().localPosition = pos;
    GameObject* o = s.createObject(name, root);
    o->tag = tag;
    auto* b = o->addComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    ++count;
    return o;
}

Track buildTrack(const std::vector<const char*>& effects) {
    Engine::get().reset();
    Engine::get().setContentDir(CANOPY_CONTENT_DIR);
    registerAllTypes();
    PhysicsWorld::get().install();
    auto owned = std::make_unique<Scene>("bench", false);
    Scene& s = *owned;
    Track t;
    t.scene = &s;

    GameObject* central = s.createObject("Main");
    t.c = central->addComponent<Controller>();
    central->addComponent<AudioController>();
    central->addComponent<CameraController>();
    auto* globals = central->addComponent<GameGlobals>();
    s.createObject("CriticalMode")->addComponent<CriticalModeController>()->controller = central;
    s.createObject("EffetcsRoot");
    for (const char* e : effects)
        if (GameObject* tmpl = Engine::get().findTemplate(e)) t.c->effetcs.push_back(tmpl);

    t.player = s.createObject("Player");
    auto* mover = t.player->addComponent<CharacterMover>();
    mover->height = 3.5f;
    mover->radius = 0.65f;
    mover->center = {0.f, 1.75f, 0.04f};
    GameObject* model = s.createObject("playerController", t.player);
    auto* capsule = model->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.8f;
    capsule->height = 3.5f;
    capsule->center = {0.f, 1.75f, 0.04f};
    model->addComponent<Rigidbody>()->isKinematic = true;
    model->addComponent<ColliderTrigger>();
    t.colliders += 2;

    for (int i = 0; i < 10; ++i)
        solid(s, "tile", "ground", {0.f, -0.5f, -20.f + 100.f * i}, {40.f, 1.f, 100.f}, false, t.colliders)
            ->transform().localPosition = {0.f, 0.f, 50.f};
    for (int i = 0; i < 20; ++i) {
        const float x = i % 2 ? 6.f : -6.f;
        GameObject* w = solid(s, "wall", "obstacle", {x, 0.f, 20.f + 44.f * i}, {5.6f, 4.f, 30.f}, false, t.colliders);
        w->transform().localPosition = {0.f, 2.f, 15.f};
        t.walls.push_back(w->getComponent<Collider>());
    }
    for (int i = 0; i < 24; ++i) {
        GameObject* root = s.createObject("coin object");
        root->transform().localPosition = {0.f, 1.5f, 10.f + 36.f * i};
        GameObject* coin = s.createObject("coin", root);
        coin->tag = "powerup";
        auto* sphere = coin->addComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.6f;
        ++t.colliders;
    }
    for (int i = 0; i < 5; ++i)
        solid(s, "duck", "duckPlace", {0.f, 0.f, 100.f + 170.f * i}, {5.6f, 2.6f, 8.f}, true, t.colliders);

    Engine::get().setActiveScene(std::move(owned));
    globals->setCurrentGameState("OnGameRunning");
    return t;
}

void BM_RunnerStepWithContacts(benchmark::State& state) {
    Track t = buildTrack({});
    t.c->arxise = true;
    for (int i = 0; i < 60; ++i) Engine::get().frame(0.02); // settle, make every pool and cache
    long contacts = 0;
    t.c->characterColliderTrigger->OnEnter.add(&contacts, [n = &contacts](Collider*) { ++*n; });
    const std::size_t before = alloc::count();
    long steps = 0;
    for (auto _ : state) {
        Engine::get().frame(0.02);
        const float z = t.player->transform().position().z;
        Collider* beside = t.walls[size_t(std::clamp(int((z - 20.f) / 44.f), 0, int(t.walls.size()) - 1))];
        benchmark::DoNotOptimize(t.c->analizeHit(beside));
        if (z > kStretch) {
            state.PauseTiming();
            t.c->Reset();
            t.c->playerZCheck = 0.f;
            state.ResumeTiming();
        }
        ++steps;
    }
    state.counters["allocs/step"] = double(alloc::count() - before) / double(std::max(1L, steps));
    state.counters["colliders"] = t.colliders;
    state.counters["contacts/1000 steps"] = 1000.0 * double(contacts) / double(std::max(1L, steps));
    state.counters["gameOver"] = t.c->isGameOver ? 1 : 0;
    Engine::get().reset();
}
BENCHMARK(BM_RunnerStepWithContacts);

void BM_SpawnEffect(benchmark::State& state) {
    Track t = buildTrack({"point"});
    GameObject* root = t.scene->find("EffetcsRoot");
    for (int i = 0; i < 10; ++i) { // every copy of the pool once
        t.c->doAnEffect(Controller::EffetcType::PointPickup);
        while (root->childCount() > 0) root->child(0)->getComponent<EffetcController>()->finish();
    }
    const std::size_t before = alloc::count();
    long spawns = 0;
    for (auto _ : state) {
        t.c->doAnEffect(Controller::EffetcType::PointPickup);
        root->child(0)->getComponent<EffetcController>()->finish();
        ++spawns;
    }
    state.counters["allocs/spawn"] = double(alloc::count() - before) / double(std::max(1L, spawns));
    ParticleSystem::get().clear();
    Engine::get().reset();
}
BENCHMARK(BM_SpawnEffect);

} // namespace

BENCHMARK_MAIN();
