#pragma once
// Counts every heap allocation of the program that links it: global operator new is replaced in
// AllocCounter.cpp. Tests and benchmarks that check "no allocation per frame" read the count before
// and after the frames they watch.
#include <cstddef>

namespace canopy::alloc {
std::size_t count();
} // namespace canopy::alloc
