#pragma once
// Counts heap allocations of the whole program (global operator new is replaced in AllocCounter.cpp).
#include <cstddef>

namespace bench {
std::size_t allocations();
} // namespace bench
