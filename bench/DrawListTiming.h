#pragma once
// The timed part of the interface benchmarks: the draw list of the scene's canvases built again and
// again from a loaded font, with its allocations per build and its triangles.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "platform/render/FontAtlas.h"
#include "platform/render/UiDrawList.h"
#include "tests/support/AllocCounter.h"

inline void timeDrawListBuilds(benchmark::State& state) {
    canopy::FontAtlas font;
    font.load();
    canopy::UiDrawList list;
    list.build(font);
    const std::size_t before = canopy::alloc::count();
    for (auto _ : state) {
        list.build(font);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["allocs/frame"] = double(canopy::alloc::count() - before) / double(state.iterations());
    state.counters["triangles"] = double(list.indices().size() / 3);
}
