// Playing, fading and sampling must not allocate once an animator is bound.
#include "tests/support/AllocCounter.h"

#include "AnimFixture.h"
#include "platform/time/Time.h"

// The sanitizers bring their own allocator; the count is taken in the plain builds.
#if !defined(__SANITIZE_ADDRESS__)
#define CANOPY_COUNT_ALLOCATIONS 1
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
    const std::size_t before = alloc::count();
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
    EXPECT_EQ(alloc::count() - before, 0u);
    EXPECT_GT(Time::deltaTime(), 0.f) << "the updates above really advanced";
}

// A pool makes its copies alive and parks them at once; the first play, much later in a run, finds
// the animator bound already.
TEST_F(AnimTest, APooledCopyPlaysForTheFirstTimeWithoutAllocating) {
#ifndef CANOPY_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in builds without the address sanitizer";
#endif
    Engine::get().setContentDir(CANOPY_SOURCE_DIR "/content");
    GameObject* original = scene->createObject("animal");
    for (const char* b : {"body", "head", "tail", "leg 0", "leg 1", "leg 2", "leg 3"}) scene->createObject(b, original);
    original->addComponent<Animator>()->controller = "animal";
    GameObject* copy = instantiate(*original, scene->createObject("pool"));
    copy->setActive(false);
    frames(2);

    copy->setActive(true); // the scene's own lists may grow here; the animator's play must not
    Animator* a = copy->getComponent<Animator>();
    const std::size_t before = alloc::count();
    a->play("Idle_Look");
    EXPECT_EQ(alloc::count() - before, 0u);
    frames(2);
    EXPECT_TRUE(a->isPlaying("Idle_Look"));
    Engine::get().setContentDir("content");
}

} // namespace
} // namespace canopy::test
