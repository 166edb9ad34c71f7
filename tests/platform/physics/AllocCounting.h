#pragma once
// Counts the program's heap allocations between start and stop (global operator new is replaced in
// AllocCounting.cpp, its own translation unit so that no caller inlines it).
namespace canopy::test {
void startCountingAllocations();
long stopCountingAllocations(); // the number made since start
} // namespace canopy::test
