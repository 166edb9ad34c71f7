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
// Called on every counted allocation while set (a benchmark that records where they come from);
// it must not allocate itself, or guard against being called again from inside.
using Observer = void (*)(std::size_t bytes);
void setObserver(Observer observer);
} // namespace canopy::alloc
