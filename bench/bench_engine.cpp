// The engine loop's own cost: a scene shaped like the game's (2,000 objects, most of them parked
// inactive in pools, 100 active components with per-frame and physics steps), and copying templates.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/support/AllocCounter.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"

using namespace canopy;

namespace {
class Spinner : public Component {
    CANOPY_COMPONENT(Spinner)
public:
    float speed = 1.f;
    float angle = 0.f;
    GameObject* target = nullptr;
    void update() override {
        angle += speed * Time::deltaTime();
        transform().localRotation = glm::angleAxis(angle, glm::vec3(0, 1, 0));
    }
    void fixedUpdate() override { transform().localPosition += glm::vec3(0.f, 0.f, speed * Time::deltaTime()); }
};
CANOPY_REGISTER(Spinner, Component) {
    t.field("speed", &Spinner::speed);
    t.field("target", &Spinner::target);
}

void buildPools(Scene& s) {
    // 19 pools of 50 parked items, each with a child (about 1,900 objects), and 100 live spinners.
    for (int p = 0; p < 19; ++p) {
        GameObject* pool = s.createObject("pool" + std::to_string(p));
        for (int i = 0; i < 50; ++i) {
            GameObject* o = s.createObject("item", pool);
            o->addComponent<Spinner>();
            s.createObject("mesh", o);
            o->setActive(false);
        }
    }
    GameObject* live = s.createObject("live");
    for (int i = 0; i < 100; ++i) s.createObject("runner", live)->addComponent<Spinner>();
}
} // namespace

static void BM_Frame(benchmark::State& state) {
    Engine::get().reset();
    Scene& s = Engine::get().newScene("bench");
    buildPools(s);
    for (int i = 0; i < 120; ++i) Engine::get().frame(1.0 / 60.0); // warm up: starts, list capacities
    const std::size_t before = canopy::alloc::count();
    long frames = 0;
    for (auto _ : state) {
        Engine::get().frame(1.0 / 60.0);
        ++frames;
    }
    state.counters["objects"] = double(s.objectCount());
    state.counters["allocs/frame"] = double(canopy::alloc::count() - before) / double(frames);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

static void BM_Copy20ObjectTemplate300Times(benchmark::State& state) {
    Engine::get().reset();
    Scene& lib = Engine::get().templates();
    GameObject* t = lib.createObject("piece");
    t->addComponent<Spinner>();
    for (int i = 0; i < 19; ++i) {
        GameObject* c = lib.createObject("part", t);
        c->addComponent<Spinner>()->target = t;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Engine::get().newScene("copies");
        state.ResumeTiming();
        for (int i = 0; i < 300; ++i) benchmark::DoNotOptimize(instantiate(*t, glm::vec3(0, 0, float(i)), glm::quat(1, 0, 0, 0)));
    }
}
BENCHMARK(BM_Copy20ObjectTemplate300Times)->Unit(benchmark::kMillisecond);

// World placement of an object six levels down a hierarchy (a piece, its group, an obstacle, its
// model, a part, a collider): read while nothing moves, and read after its piece moved.
static void BM_WorldPositionDeepInAHierarchy(benchmark::State& state) {
    Engine::get().reset();
    Scene& s = Engine::get().newScene("bench");
    GameObject* o = s.createObject("piece");
    GameObject* piece = o;
    for (int i = 0; i < 5; ++i) {
        o = s.createObject("level", o);
        o->transform().localPosition = glm::vec3(0.5f, 0.25f, 1.f);
        o->transform().localRotation = glm::angleAxis(0.1f * float(i), glm::vec3(0, 1, 0));
    }
    const bool moving = state.range(0) != 0;
    float z = 0.f;
    for (auto _ : state) {
        if (moving) piece->transform().localPosition = glm::vec3(0.f, 0.f, z += 0.01f);
        benchmark::DoNotOptimize(o->transform().position());
    }
    state.SetLabel(moving ? "piece moved before each read" : "nothing moves");
}
BENCHMARK(BM_WorldPositionDeepInAHierarchy)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
