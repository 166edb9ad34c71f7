#pragma once
// Counts the program's heap allocations between start and stop (through tests/support/AllocCounter).
namespace canopy::test {
void startCountingAllocations();
long stopCountingAllocations(); // the number made since start
} // namespace canopy::test
