/*
 * Replaces the global operator new and delete so that requests are tallied before the C library
 * serves them. The scalar forms of new go through counted(), which raises a program-wide total and
 * a per-thread one and then calls the observer if one is set. The array forms forward to the
 * scalar ones, so a request is counted once, and a request that then fails has been counted too.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> counter{0};
// Needs no atomic, since a thread reads and raises just its own copy.
thread_local std::size_t onThisThread = 0;
std::atomic<canopy::alloc::Observer> observer{nullptr};

void counted(std::size_t n) {
    // Relaxed order is enough: the total is a bare number and publishes no other data.
    counter.fetch_add(1, std::memory_order_relaxed);
    ++onThisThread;
    // Loaded once into a local, so the pointer tested is the one called even if setObserver() runs
    // in between. It gets the size asked for, before any rounding.
    if (const canopy::alloc::Observer o = observer.load(std::memory_order_relaxed)) o(n);
}
} // namespace

std::size_t canopy::alloc::count() { return counter.load(std::memory_order_relaxed); }
std::size_t canopy::alloc::countOnThisThread() { return onThisThread; }
void canopy::alloc::setObserver(Observer o) { observer.store(o, std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    counted(n);
    // malloc(0) may return null, which would look like a failure here, so zero bytes are asked for
    // as one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    counted(n);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc() expects: 100 bytes
    // at 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(std::size_t(a), (n + std::size_t(a) - 1) / std::size_t(a) * std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
// The library's temporary buffers (stable_sort) take the nothrow forms: they must come from the same
// malloc() as the deletes below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    counted(n);
    // Failure is returned as null here; a throw would end the program, as the function is
    // noexcept.
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    counted(n);
    return std::aligned_alloc(std::size_t(a), (n + std::size_t(a) - 1) / std::size_t(a) * std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept { return operator new(n, a, t); }
// These pair with the malloc() above; g++ cannot tell.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
