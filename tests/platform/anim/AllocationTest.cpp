// Playing, fading and sampling must not allocate once an animator is bound: this program counts every
// allocation made while `counting` is on.
#include <cstdlib>
#include <new>

#include "AnimFixture.h"
#include "platform/time/Time.h"

namespace {
bool counting = false;
long allocations = 0;
} // namespace

// The sanitizers bring their own allocator; the count is taken in the plain builds.
#if !defined(__SANITIZE_ADDRESS__)
#define CANOPY_COUNT_ALLOCATIONS 1
// These are the replaceable global forms; free() does pair with the malloc() below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace canopy::test {
namespace {

TEST_F(AnimTest, PlayingFadingAndSamplingAllocateNothing) {
#ifndef CANOPY_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in builds without the address sanitizer";
#endif
    Animator* a = animated();
    a->play("nope"); // reported once, before counting
    frames(2);
    counting = true;
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0) a->crossFade(i % 100 ? "far" : "ramp", 0.3f);
        if (i % 50 == 10) a->crossFade("lift", 0.5f); // during the fade: from the snapshot
        if (i % 50 == 40) a->play("rampAgain", 0, 0.5f);
        if (i % 7 == 0) a->play("nope");
        a->setSpeed(1.f + float(i % 3));
        a->update();
        (void)a->normalizedTime();
        (void)a->isPlaying("far");
        (void)a->clips();
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(Time::deltaTime(), 0.f) << "the updates above really advanced";
}

} // namespace
} // namespace canopy::test
