/*
 * Checks tasks, delayed calls by name and tweens against a clock that the tests move frame by
 * frame, so that waits end on known frames. A component starts a task, which runs at once up to
 * its first wait; later frames resume it until it returns, is stopped, or its owner is destroyed
 * or switched off. The task bodies note a name and a frame number in marks, while pings show up in
 * the journal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"
#include "platform/tween/ShortTween.h"
#include "platform/tween/Tweener.h"
#include "tests/support/Frames.h"

using namespace canopy;
using namespace canopy::test;

namespace {
// Shared by the tests in this file, so makeOwner empties it before each one.
std::vector<std::pair<std::string, int64_t>> marks;

// The name is taken by value because the task outlives the call that makes it: a reference could
// be dead by the time the wait ends.
Task waiter(std::string name, float seconds) {
    marks.push_back({name + ".begin", Time::frameCount()});
    co_await waitSeconds(seconds);
    marks.push_back({name + ".end", Time::frameCount()});
}

Task framer(int n) {
    for (int i = 0; i < n; ++i) {
        marks.push_back({"frame", Time::frameCount()});
        co_await nextFrame();
    }
}

Task stepper(int n) {
    for (int i = 0; i < n; ++i) {
        co_await nextPhysicsStep();
        marks.push_back({"step", Time::frameCount()});
    }
}

// The counter belongs to the test and is written after a wait, so it must live until the task has
// ended.
Task child(int* counter) {
    co_await nextFrame();
    ++*counter;
}
Task parentTask(int* counter) {
    co_await child(counter);
    co_await child(counter);
    ++*counter;
}

struct Owner {
    Scene* scene;
    GameObject* obj;
    Probe* probe;
};
Owner makeOwner() {
    auto& s = freshScene();
    marks.clear();
    auto* o = s.createObject("owner");
    auto* p = o->addComponent<Probe>();
    return {&s, o, p};
}
} // namespace

TEST(Tasks, WaitSecondsOnGameClockAtSixtyFrames) {
    auto w = makeOwner();
    w.probe->startTask(waiter("half", 0.5f));
    ASSERT_EQ(marks.size(), 1u); // ran at once up to its first wait
    EXPECT_EQ(marks[0].second, 0);
    // 29 frames of 1/60 s make about 0.483 s, still short of the half second.
    frames(29);
    EXPECT_EQ(marks.size(), 1u);
    frames(1); // the 30th frame (index 29): clock = 0.5
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].second, 29);
}

TEST(Tasks, FrameAndPhysicsWaits) {
    auto w = makeOwner();
    w.probe->startTask(framer(3));
    // The first mark is made by startTask itself and the next two by frames 0 and 1. The third
    // frame only lets the loop end.
    frames(3);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1].second, 0); // the first frame resumes it
    EXPECT_EQ(marks[2].second, 1);
    marks.clear();
    w.probe->startTask(stepper(5));
    frames(6); // 6 frames of 1/60 s hold 5 physics steps
    EXPECT_EQ(marks.size(), 5u);
}

TEST(Tasks, StopByHandleAndEndWithOwner) {
    auto w = makeOwner();
    TaskHandle h = w.probe->startTask(waiter("a", 1.f));
    w.probe->startTask(waiter("b", 1.f));
    EXPECT_EQ(Scheduler::get().liveTasks(), 2u);
    w.probe->stopTask(h);
    // Stopping a task also empties the handle passed in.
    EXPECT_FALSE(h);
    // 61 frames pass the 1 s mark, so b has ended and a would have too, had it not been stopped.
    frames(61);
    EXPECT_EQ(marks.back().first, "b.end");
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](auto& m) { return m.first == "a.end"; }), 0);

    w.probe->startTask(waiter("c", 1.f));
    destroy(w.obj);
    frames(1);
    // The object goes at the end of this frame, and its waiting task goes with it.
    EXPECT_EQ(Scheduler::get().liveTasks(), 0u);
    frames(70);
    EXPECT_NE(marks.back().first, "c.end");
}

TEST(Tasks, DeactivationEndsTasks) {
    auto w = makeOwner();
    w.probe->startTask(waiter("d", 0.2f));
    w.obj->setActive(false);
    frames(30);
    EXPECT_EQ(marks.back().first, "d.begin");
    EXPECT_EQ(Scheduler::get().liveTasks(), 0u);
}

TEST(Tasks, ChildTasksRunInOrder) {
    auto w = makeOwner();
    int counter = 0;
    w.probe->startTask(parentTask(&counter));
    frames(1);
    // The first child adds one, then the parent goes straight on to the second child, which waits
    // for the next frame.
    EXPECT_EQ(counter, 1);
    frames(1);
    // The second child makes it 2 and the parent, resumed in the same frame, makes it 3.
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(Scheduler::get().liveTasks(), 0u);
}

TEST(Tasks, SameDueTimeRunsInOrderStarted) {
    auto w = makeOwner();
    for (const char* n : {"x", "y", "z"}) w.probe->startTask(waiter(n, 0.1f));
    frames(10);
    std::vector<std::string> ends;
    for (auto& m : marks)
        if (m.first.ends_with(".end")) ends.push_back(m.first);
    // The three waits fall due in the same frame, so only the order of starting can decide.
    EXPECT_EQ(ends, (std::vector<std::string>{"x.end", "y.end", "z.end"}));
}

TEST(Invokes, DelayedAndRepeatingCallsByName) {
    auto w = makeOwner();
    journal().clear();
    w.probe->invoke("ping", 0.5f);
    w.probe->invokeRepeating("ping", 1.f, 1.f);
    frames(29);
    EXPECT_TRUE(journal().empty() || std::count(journal().begin(), journal().end(), "p.ping") == 0);
    frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.ping"), 1);
    frames(150); // 3 s: repeating at 1, 2, 3
    // One call from the delayed invoke at 0.5 s and three from the repeating one.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.ping"), 4);
    w.probe->cancelInvoke("ping");
    frames(120);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.ping"), 4);
}

// The short tween's first call is at once with the start value, one per frame after, and a last call
// with the end value even when the last frame came late.
TEST(ShortTweenTest, StepsAndEnds) {
    auto w = makeOwner();
    std::vector<float> got;
    w.probe->startTask(ShortTween::Play(0.3f, [&got](float v) { got.push_back(v); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], 0.f);
    frames(9); // 0.15 s in
    // Half of the 0.3 s has passed, so the value is half way from 0 to 1.
    EXPECT_NEAR(got.back(), 0.5f, 1e-4);
    // This single frame lasts 0.5 s and runs far past the end, yet the last value must be exactly
    // 1.
    test::frames(1, 0.5); // a late frame
    EXPECT_EQ(got.back(), 1.f);
    const size_t n = got.size();
    frames(3);
    EXPECT_EQ(got.size(), n);
}

TEST(ShortTweenTest, ZeroDurationIsOneCallWithEndValue) {
    auto w = makeOwner();
    std::vector<float> got;
    w.probe->startTask(ShortTween::Play(0.f, 2.f, 7.f, [&got](float v) { got.push_back(v); }));
    EXPECT_EQ(got, std::vector<float>{7.f});
    EXPECT_EQ(Scheduler::get().liveTasks(), 0u);
}

TEST(ValueTweens, ScaleReplacesRunningOneAndCallsCompletion) {
    auto w = makeOwner();
    journal().clear();
    Tweener::get().scaleTo(w.obj, {3, 3, 3}, 1.f, Ease::Linear, w.probe, "ping");
    frames(30);
    // Half way through 1 s, a linear move from scale 1 to 3 stands at 2.
    EXPECT_NEAR(w.obj->transform().localScale.get().x, 2.f, 1e-3);
    Tweener::get().scaleTo(w.obj, {1, 1, 1}, 0.5f, Ease::QuadOut);
    // A second scale tween on the same object takes the place of the first, so the two never pull
    // against each other.
    EXPECT_EQ(Tweener::get().count(), 1u);
    frames(40);
    EXPECT_NEAR(w.obj->transform().localScale.get().x, 1.f, 1e-5);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.ping"), 0); // replaced: never completed
    Tweener::get().moveTo(w.obj, {0, 10, 0}, 0.1f, Ease::Linear, false, w.probe, "ping");
    // Ten frames make about 0.17 s, enough for the 0.1 s move to end and call ping once.
    frames(10);
    EXPECT_EQ(w.obj->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.ping"), 1);
}
