// One physics step of a scene shaped like a run: 2,000 pooled colliders of which 60 are active along
// the track (ground, obstacles, coins, zones), the runner's mover and its trigger capsule moving
// through them. Also the cost of a ray query, of the bot's rays asked together, and of taking a
// pooled object and giving it back.
// Allocations are counted over the timed loop (tests/support/AllocCounter replaces the global operator new; the
// physics module routes Bullet's blocks through it too).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/AllocCounter.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Time.h"

using namespace canopy;

namespace {

class ContactCounter : public Component {
    CANOPY_COMPONENT(ContactCounter)
public:
    long enters = 0, exits = 0;
    void onTriggerEnter(Collider*) override { ++enters; }
    void onTriggerExit(Collider*) override { ++exits; }
};
CANOPY_REGISTER(ContactCounter, Component) {}

struct Run {
    CharacterMover* mover = nullptr;
    ContactCounter* counter = nullptr;        // on the mover's object
    ContactCounter* capsuleCounter = nullptr; // on its trigger capsule's
    std::vector<GameObject*> pooled;
    long stepIndex = 0;

    // The runner's physics step: forward at the start speed, weaving between lanes, kept on the
    // ground by gravity; past an obstacle that stops it (as a stumble would), and back to the start
    // at the end of the laid track.
    void advance() {
        const float dt = Time::fixedDeltaTime();
        const float lateral = (stepIndex / 25) % 2 ? -0.24f : 0.24f;
        Transform& t = mover->transform();
        const float z = t.localPosition.get().z;
        mover->move({lateral, -2.f * dt, 38.f * dt});
        if (t.localPosition.get().z < z + 0.1f) t.localPosition += glm::vec3(0.f, 0.f, 3.f);
        if (t.localPosition.get().z > 280.f) t.localPosition = {0, 0.02f, 0};
        ++stepIndex;
    }
    // That move, then the world's step.
    void step() {
        advance();
        PhysicsWorld::get().physicsStep(Time::fixedDeltaTime());
    }
};

void addCollider(GameObject* o, int kind) {
    switch (kind % 4) {
    case 0: o->addComponent<BoxCollider>()->size = {2, 2, 1}; break; // obstacle
    case 1: {                                                         // coin
        auto* c = o->addComponent<SphereCollider>();
        c->isTrigger = true;
        c->radius = 0.6f;
        break;
    }
    case 2: { // low-roof or fight zone
        auto* c = o->addComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = {6, 4, 12};
        break;
    }
    default: { // moving animal's body
        auto* c = o->addComponent<CapsuleCollider>();
        c->radius = 0.8f;
        c->height = 2.5f;
        c->direction = 2;
        break;
    }
    }
}

Run build(Scene& s) {
    Run r;
    // The pools: 2,000 colliders, parked inactive.
    GameObject* pools = s.createObject("TrackObjectsRoot");
    for (int i = 0; i < 2000; ++i) {
        GameObject* o = s.createObject("item" + std::to_string(i), pools);
        o->transform().localPosition = {0, -100, 0};
        addCollider(o, i);
        o->setActive(false);
        r.pooled.push_back(o);
    }
    // 60 of them in use along 300 units of track: 5 ground pieces and 55 track objects.
    GameObject* tracks = s.createObject("TracksRoot");
    for (int i = 0; i < 5; ++i) {
        GameObject* g = s.createObject("ground", tracks);
        g->transform().localPosition = {0, -0.5f, 30.f + 60.f * float(i)};
        g->addComponent<BoxCollider>()->size = {20, 1, 60};
    }
    for (int i = 0; i < 55; ++i) {
        GameObject* o = r.pooled[size_t(i)];
        const int lane = i % 3 - 1;
        o->transform().localPosition = {6.f * float(lane) * 0.2f, 1.f, 20.f + 4.7f * float(i)};
        o->setActive(true);
    }
    // The runner: a mover on "Player", a trigger capsule on a kinematic body in its model.
    GameObject* player = s.createObject("Player");
    player->transform().localPosition = {0, 0.02f, 0};
    r.counter = player->addComponent<ContactCounter>();
    r.mover = player->addComponent<CharacterMover>();
    r.mover->height = 3.5f;
    r.mover->radius = 0.5f;
    r.mover->center = {0, 1.75f, 0.04f};
    GameObject* model = s.createObject("playerController", player);
    r.capsuleCounter = model->addComponent<ContactCounter>();
    auto* body = model->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* capsule = model->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->center = {0, 2.15f, 0.04f};
    capsule->radius = 0.79f;
    capsule->height = 4.2f;
    return r;
}

Run& scene() {
    static Run* run = [] {
        Engine::get().reset();
        registerPhysicsTypes();
        PhysicsWorld::get().install();
        auto* r = new Run(build(Engine::get().newScene("bench")));
        for (int i = 0; i < 1000; ++i) r->step(); // warm up: a few laps grow whatever grows once
        return r;
    }();
    return *run;
}

void report(benchmark::State& state, std::size_t allocations, long steps) {
    state.counters["allocs_per_step"] = steps ? double(allocations) / double(steps) : 0.0;
    state.counters["colliders_in_world"] = double(PhysicsWorld::get().colliderCount());
}

// The timed loop of the physics-step benchmarks; returns the steps run.
long timedSteps(benchmark::State& state, Run& r) {
    const std::size_t before = canopy::alloc::count();
    long steps = 0;
    for (auto _ : state) {
        r.step();
        ++steps;
    }
    report(state, canopy::alloc::count() - before, steps);
    return steps;
}

} // namespace

// The runner's move and the world's step, as the physics step of the game runs them.
static void BM_PhysicsStep(benchmark::State& state) {
    Run& r = scene();
    const long moverBefore = r.counter->enters, capsuleBefore = r.capsuleCounter->enters;
    const long steps = timedSteps(state, r);
    const double perStep = 1.0 / double(steps ? steps : 1);
    state.counters["mover_enters_per_step"] = double(r.counter->enters - moverBefore) * perStep;
    state.counters["capsule_enters_per_step"] = double(r.capsuleCounter->enters - capsuleBefore) * perStep;
}
BENCHMARK(BM_PhysicsStep);

// The same step with the engine around it: one frame of exactly one physics step.
static void BM_EngineFrameOfOneStep(benchmark::State& state) {
    Run& r = scene();
    const std::size_t before = canopy::alloc::count();
    long steps = 0;
    for (auto _ : state) {
        r.advance();
        Engine::get().frame(Time::fixedDeltaTime());
        ++steps;
    }
    report(state, canopy::alloc::count() - before, steps);
}
BENCHMARK(BM_EngineFrameOfOneStep);

// The enemies' tap test: a 150-unit ray down through the track.
static void BM_RaycastAll(benchmark::State& state) {
    Run& r = scene();
    std::vector<RaycastHit> hits;
    hits.reserve(32);
    const std::size_t before = canopy::alloc::count();
    long n = 0;
    for (auto _ : state) {
        const glm::vec3 at = r.mover->transform().position();
        benchmark::DoNotOptimize(Physics::raycastAll(at + glm::vec3(0, 150, float(n % 50)), {0, -1, 0}, 150.f, hits));
        ++n;
    }
    report(state, canopy::alloc::count() - before, n);
}
BENCHMARK(BM_RaycastAll);

// The bot's look: 61 rays along z together, across the three lanes and their borders at several
// heights, from 130 units ahead back to behind the runner.
static void BM_RaysAlongTheLanes(benchmark::State& state) {
    Run& r = scene();
    std::vector<RaycastHit> hits;
    std::vector<std::size_t> ends;
    std::vector<glm::vec3> from;
    const std::size_t before = canopy::alloc::count();
    long n = 0;
    for (auto _ : state) {
        const glm::vec3 at = r.mover->transform().position();
        from.clear();
        for (float x : {-7.f, -6.f, -3.f, 0.f, 3.f, 6.f, 7.f})
            for (float y : {0.3f, 1.f, 2.f, 3.2f, 4.5f, 6.f, 8.f}) from.push_back({x, y, at.z + 130.f - float(n % 50)});
        for (float x : {-4.5f, -1.5f, 1.5f, 4.5f})
            for (float y : {0.6f, 2.5f, 5.f}) from.push_back({x, y, at.z + 130.f - float(n % 50)});
        Physics::raycastAllAlong(from.data(), from.size(), {0, 0, -1}, 145.f, hits, ends);
        benchmark::DoNotOptimize(hits.data());
        ++n;
    }
    report(state, canopy::alloc::count() - before, n);
}
BENCHMARK(BM_RaysAlongTheLanes);

// A pooled object given back and taken again (leaving and joining the collision world).
static void BM_PoolTakeAndGiveBack(benchmark::State& state) {
    Run& r = scene();
    const std::size_t before = canopy::alloc::count();
    long n = 0;
    for (auto _ : state) {
        GameObject* o = r.pooled[size_t(100 + n % 1800)];
        o->setActive(true);
        o->setActive(false);
        ++n;
    }
    report(state, canopy::alloc::count() - before, n);
}
BENCHMARK(BM_PoolTakeAndGiveBack);

// The step with more of the pools in use: the cost must follow what moves, not what rests.
static void BM_PhysicsStepWithMoreResting(benchmark::State& state) {
    Run& r = scene();
    const int extra = int(state.range(0));
    for (int i = 0; i < extra; ++i) {
        GameObject* o = r.pooled[size_t(100 + i)];
        o->transform().localPosition = {60.f + float(i % 3), 1.f, 20.f + 0.5f * float(i)}; // beside the track
        o->setActive(true);
    }
    r.step();
    timedSteps(state, r);
    for (int i = 0; i < extra; ++i) r.pooled[size_t(100 + i)]->setActive(false);
}
BENCHMARK(BM_PhysicsStepWithMoreResting)->Arg(0)->Arg(500)->Arg(1500);

BENCHMARK_MAIN();
