/*
 * Compares the game time with next_, the sampler's only state, and when a sample is due walks the
 * scene and the generator's pools, then emits the counts and residentKb() as one trace event.
 * Without a generator the counts stay 0 and the sample still goes out.
 */
#include "app/SoakSampler.h"

#include <cstdio>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game_flow/GameGlobals.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy::app {

long residentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    // statm counts in pages: with 4096-byte pages, 2560 resident pages give 10240 kB.
    return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void SoakSampler::frame(double time) {
    if (time + 1e-9 < next_) return;
    // Advancing from the due time, not the current one, keeps lateness from adding up: a sample
    // taken at 60.01 leaves the next due at 120.
    next_ += kEvery;
    long live = 0, pooled = 0, pieces = 0;
    // The generator as the run controller found it (none outside the game scene).
    if (const TrackGenerator* g = GameGlobals::instance ? GameGlobals::instance->trackGenerator : nullptr) {
        g->gameObject()->scene()->forEachObject([&live](GameObject* o) {
            if (o->activeInHierarchy()) ++live;
        });
        for (const GameObject* o : g->trackObjectPool)
            if (o && o->activeInHierarchy()) ++pooled;
        for (const auto* list : {&g->trackPool, &g->startTrackPool, &g->injectedTrackPool})
            for (const GameObject* o : *list)
                if (o && o->activeInHierarchy()) ++pieces;
    }
    Trace::emit({{"event", "sample"}, {"rss", residentKb()}, {"live", live}, {"pooled", pooled}, {"pieces", pieces}});
}

} // namespace canopy::app
