#pragma once
// Counts every heap allocation of the program that links it: global operator new is replaced in
// AllocCounter.cpp. Tests and benchmarks that check "no allocation per frame" read the count before
// and after the frames they watch.
#include <cstddef>

namespace canopy::alloc {
std::size_t count();
// Only those made on the calling thread: the game thread's, without the sound bank's helpers that
// synthesize in the background while a test or a benchmark runs.
std::size_t countOnThisThread();
} // namespace canopy::alloc
