// The bot's choice of move, once a frame during a run: on a busy stretch of track (coins and
// obstacles in every lane) and on a full list of what it can see at once. Reports the allocations
// per choice, which must stay 0.
#include <benchmark/benchmark.h>

#include "tests/support/AllocCounter.h"
#include "autoplay/Planner.h"

namespace {
using namespace canopy;

PlanWorld busyTrack(int count) {
    PlanWorld w;
    for (int i = 0; i < count; ++i) {
        SeenThing t;
        const int lane = i % 3 - 1;
        const float z = 8.f + float(i) * (150.f / float(count));
        const bool isCoin = i % 4 != 0;
        t.kind = isCoin ? SeenThing::Kind::Coin : SeenThing::Kind::Obstacle;
        const float half = isCoin ? 0.5f : 2.f;
        t.min = {6.f * float(lane) - half, isCoin ? 0.5f : 0.f, z};
        t.max = {6.f * float(lane) + half, isCoin ? 1.5f : (i % 8 == 0 ? 1.2f : 3.5f), z + (isCoin ? 1.f : 4.f)};
        t.vz = i % 16 == 4 ? -30.f : 0.f;
        w.add(t);
    }
    return w;
}

void planOn(benchmark::State& state) {
    const PlanWorld w = busyTrack(int(state.range(0)));
    RunnerNow r;
    r.speed = 52.f;
    const PlannerSettings s;
    std::uint32_t tie = 0;
    const std::size_t before = alloc::count();
    for (auto _ : state) {
        PlanResult p = planMove(r, w, s, tie++);
        benchmark::DoNotOptimize(p);
    }
    state.counters["allocs_per_choice"] = double(alloc::count() - before) / double(state.iterations());
}
BENCHMARK(planOn)->Arg(40)->Arg(PlanWorld::kCapacity)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
