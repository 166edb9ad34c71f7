// The track generator on the game's own content: making every pool at creation (about 1,100 pooled
// copies with their children), laying and populating pieces, and the steady state of a run (laying
// ahead, recycling behind) with the heap allocations counted over the timed loop.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_flow/RegisterTypes.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "tests/support/AllocCounter.h"
#include "world/Track.h"
#include "world/TrackGenerator.h"

using namespace canopy;

namespace {

struct Lists {
    std::vector<GameObject*> start, tracks, objects;
    GameObject* fix = nullptr;
};

// The generator's lists as the Main scene has them (the generator script writes them down).
Lists& contentLists() {
    static Lists l = [] {
        registerAllTypes();
        PhysicsWorld::get().install();
        Log::setEchoToStderr(false);
        Engine::get().setContentDir(CANOPY_SOURCE_DIR "/content");
        std::ifstream f(CANOPY_SOURCE_DIR "/content/tools/track-lists.json");
        const nlohmann::json j = nlohmann::json::parse(f);
        Lists out;
        auto get = [](const nlohmann::json& names, std::vector<GameObject*>& into) {
            for (auto& n : names) into.push_back(Engine::get().findTemplate(n.get<std::string>()));
        };
        get(j["start"], out.start);
        get(j["tracks"], out.tracks);
        get(j["objects"], out.objects);
        out.fix = Engine::get().findTemplate(j["fix"][0].get<std::string>());
        return out;
    }();
    return l;
}

struct World {
    Scene* scene = nullptr;
    GameObject* player = nullptr;
    TrackGenerator* gen = nullptr;
    explicit World(const Lists& l) {
        Store::get().setInt("tutorial", 1);
        scene = &Engine::get().newScene("bench");
        player = scene->createObject("Player");
        scene->createObject("TracksRoot");
        scene->createObject("TrackObjectsRoot");
        GameObject* main = scene->createObject("Main");
        main->setActive(false);
        gen = main->addComponent<TrackGenerator>();
        gen->startTracks = l.start;
        gen->tracks = l.tracks;
        gen->trackObjects = l.objects;
        gen->fixTrack = l.fix;
        main->setActive(true);
    }
};

void BM_CreateAllPools(benchmark::State& state) {
    Lists& l = contentLists();
    size_t copies = 0, objects = 0;
    for (auto _ : state) {
        World w(l);
        copies = w.gen->trackObjectPool.size() + w.gen->trackPool.size() + w.gen->startTrackPool.size();
        state.PauseTiming();
        objects = w.scene->objectCount();
        Engine::get().newScene("empty");
        state.ResumeTiming();
    }
    state.counters["pooled_copies"] = double(copies);
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_CreateAllPools)->Unit(benchmark::kMillisecond)->Iterations(5);

// A run at the top speed: every iteration is one physics step of the generator (65 units a second).
// Reports the pieces laid over the timed steps and the allocations per step.
void BM_SteadyStateGeneration(benchmark::State& state) {
    Lists& l = contentLists();
    World w(l);
    float z = 0.f;
    for (int i = 0; i < 20000; ++i) { // warm up: every piece has been laid a few times
        z += 1.3f;
        w.player->transform().localPosition = {0.f, 0.f, z};
        w.gen->GenerateTracks();
    }
    const double startZ = w.gen->trackCurrentZ;
    long pieces = 0;
    double lastZ = startZ;
    const size_t before = alloc::countOnThisThread();
    for (auto _ : state) {
        z += 1.3f;
        w.player->transform().localPosition = {0.f, 0.f, z};
        w.gen->GenerateTracks();
        if (w.gen->trackCurrentZ != lastZ) {
            ++pieces;
            lastZ = w.gen->trackCurrentZ;
        }
    }
    const size_t allocations = alloc::countOnThisThread() - before;
    state.counters["allocs_per_step"] = double(allocations) / double(state.iterations());
    state.counters["pieces_laid"] = double(pieces);
}
BENCHMARK(BM_SteadyStateGeneration)->Iterations(50000);

// Laying and populating one piece: a regular piece taken from its pool, filled and placed, then given
// back (the giving back is timed too; it is what recycling does).
void BM_LayAndPopulateOnePiece(benchmark::State& state) {
    Lists& l = contentLists();
    World w(l);
    w.gen->startTrackPlaced = true;
    const size_t before = alloc::countOnThisThread();
    for (auto _ : state) {
        GameObject* p = w.gen->getRandomTrack();
        w.gen->populateTrack(p);
        p->transform().setPosition({0.f, 0.f, 100.f});
        w.gen->disposeTrackAndTrackObjects(p->getComponent<Track>(), true);
    }
    state.counters["allocs_per_piece"] = double(alloc::countOnThisThread() - before) / double(state.iterations());
}
BENCHMARK(BM_LayAndPopulateOnePiece)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
