/*
 * Measures allocations by subtracting a saved running total; there is one saved start, so
 * measurements cannot nest.
 */
#include "AllocCounting.h"

#include "tests/support/AllocCounter.h"

namespace canopy::test {
namespace {
std::size_t startCount = 0;
}
void startCountingAllocations() { startCount = alloc::count(); }
long stopCountingAllocations() { return long(alloc::count() - startCount); }
} // namespace canopy::test
