/*
 * Runs coroutine tasks and delayed calls against a clock value that the caller passes in. A
 * started task runs at once until it suspends; its awaitable then queues the suspended coroutine
 * here under the slot stored in its promise, and a later stage call resumes it. The frame, physics
 * and delayed-call stages are separate entry points that share one sequence counter, which settles
 * ties and marks what was queued during a stage. Coroutine frames get their memory from the pool
 * at the top, which keeps freed blocks for reuse.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <exception>
#include <span>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/time/Time.h"

namespace canopy {

namespace {
// Coroutine frames come from size-classed free lists, so starting tasks during a run reuses memory.
struct FramePool {
    static constexpr std::size_t kClass = 64, kClasses = 32; // up to 2 KiB pooled
    std::vector<void*> free[kClasses];
    // Rounds up to whole 64-byte units: 65 bytes give class 2, a 128-byte block, and 1984 bytes
    // give class 31, the last one that has a list.
    static std::size_t cls(std::size_t n) { return (n + kClass - 1) / kClass; }
};
// Made with some frames of every common size already free, and room in every list for many more
// given back: the first tasks of a run, and the first time many run at once (the coins a magnet
// pulls in, each flying in a task of its own), take frames that are there.
FramePool* makePool() {
    auto* p = new FramePool;
    for (std::size_t c = 1; c < FramePool::kClasses; ++c) {
        // Classes 1 to 8 (up to 512 bytes) start with 32 blocks each, 9 to 16 (up to 1024 bytes)
        // with 8, and larger ones with none.
        const int ready = c <= 8 ? 32 : c <= 16 ? 8 : 0;
        p->free[c].reserve(128);
        for (int i = 0; i < ready; ++i) p->free[c].push_back(::operator new(c * FramePool::kClass));
    }
    return p;
}
FramePool& pool() {
    static FramePool* p = makePool(); // outlives every task frame
    return *p;
}
constexpr double kEps = 1e-9;
// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest due time there, and the lowest seq among equal times.
bool later(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
} // namespace

void* detail::taskFrameAlloc(std::size_t n) {
    auto c = FramePool::cls(n);
    if (c < FramePool::kClasses) {
        auto& fl = pool().free[c];
        if (!fl.empty()) {
            void* p = fl.back();
            fl.pop_back();
            return p;
        }
        // Allocates the full class size rather than n, because the block may later be handed to
        // any frame of the same class.
        return ::operator new(c * FramePool::kClass);
    }
    return ::operator new(n);
}

// n must be the size given at allocation, since it alone decides which list takes the block or
// whether it goes back to the heap.
void detail::taskFrameFree(void* p, std::size_t n) {
    auto c = FramePool::cls(n);
    if (c < FramePool::kClasses) {
        auto& fl = pool().free[c];
        if (fl.capacity() == fl.size()) fl.reserve(fl.size() * 2 + 16);
        fl.push_back(p);
        return;
    }
    ::operator delete(p);
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    Scheduler::get().waitSeconds(h.promise().slot, h, seconds);
}
void NextFrame::await_suspend(Task::Handle h) const { Scheduler::get().waitFrame(h.promise().slot, h); }
void NextPhysicsStep::await_suspend(Task::Handle h) const {
    Scheduler::get().waitPhysicsStep(h.promise().slot, h);
}

// Never destroyed: scenes torn down at exit still stop their tasks through it.
Scheduler& Scheduler::get() {
    static Scheduler* s = new Scheduler;
    return *s;
}

TaskHandle Scheduler::start(Component* owner, Task task) {
    if (!task.valid()) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.owner = owner;
    s.root = task.release();
    // Must be set before the first resume: the awaitables read the slot from the promise, and an
    // awaited child copies it from its parent.
    s.root.promise().slot = slot;
    s.live = true;
    s.stopRequested = false;
    ++live_;
    // Built before the task runs, because a task that ends without suspending has its generation
    // bumped inside resume. The caller then gets a handle for which running() is false.
    TaskHandle h{slot, s.generation};
    resume(Wait{0, 0, slot, s.generation, s.root});
    return h;
}

void Scheduler::resume(const Wait& w) {
    if (w.slot >= slots_.size()) return;
    Slot& s = slots_[w.slot];
    // Checked before the coroutine handle is touched, as a stale wait may point to a frame already
    // destroyed.
    if (!s.live || s.generation != w.generation) return;
    s.running = true;
    w.h.resume();
    Slot& after = slots_[w.slot]; // slots_ may have grown while it ran
    after.running = false;
    // Looks at the root, not at the coroutine just resumed: that may be a child, whose end passes
    // control to its parent within the same resume. A child's exception is rethrown in the parent,
    // so an error found on the root is one that no task caught.
    if (after.root.done() || after.stopRequested) {
        if (after.root.done() && after.root.promise().error) {
            try {
                std::rethrow_exception(after.root.promise().error);
            } catch (const std::exception& e) {
                logLine("A timed task of ", after.owner ? after.owner->type().name : "?", " on \"",
                        after.owner && after.owner->gameObject() ? after.owner->gameObject()->name : "?",
                        "\" failed: ", e.what());
            } catch (...) {
                Log::write("A timed task failed with an unknown error");
            }
        }
        finish(w.slot);
    }
}

void Scheduler::finish(uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.live) return;
    // The slot is fully released before the frame is destroyed, since destructors of the task's
    // locals may call back into the scheduler. From then on only the local copy of the handle is
    // used.
    auto root = s.root;
    s.root = {};
    s.live = false;
    s.owner = nullptr;
    ++s.generation;
    --live_;
    freeSlots_.push_back(slot);
    if (root) root.destroy();
}

void Scheduler::stop(TaskHandle h) {
    if (!h || h.slot >= slots_.size()) return;
    Slot& s = slots_[h.slot];
    if (!s.live || s.generation != h.generation) return;
    // A coroutine may not be destroyed while it executes, so resume() finishes the slot once
    // control comes back. Until then running() already answers false.
    if (s.running) s.stopRequested = true;
    else finish(h.slot);
}

void Scheduler::stopAll(const Component* owner) {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].owner == owner) stop({i, slots_[i].generation});
}

bool Scheduler::running(TaskHandle h) const {
    return h && h.slot < slots_.size() && slots_[h.slot].live && slots_[h.slot].generation == h.generation &&
           !slots_[h.slot].stopRequested;
}

void Scheduler::waitSeconds(uint32_t slot, std::coroutine_handle<> h, double seconds) {
    // The due time counts from the current clock, not from the previous due time: a 0.5 s wait
    // made at 10.02 is due at 10.52. The handle may belong to a child, while the slot is the
    // root's.
    timers_.push_back({Time::timeAsDouble() + seconds, seq_++, slot, slots_[slot].generation, h});
    std::push_heap(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return later(a, b); });
}

void Scheduler::waitFrame(uint32_t slot, std::coroutine_handle<> h) {
    frameWaits_.push_back({0, seq_++, slot, slots_[slot].generation, h});
}

void Scheduler::waitPhysicsStep(uint32_t slot, std::coroutine_handle<> h) {
    physicsWaits_.push_back({0, seq_++, slot, slots_[slot].generation, h});
}

void Scheduler::runFrameStage(double now) {
    // Timers with this seq or higher were made during this stage. With the boundary at 40, a
    // zero-second wait made by a resumed task gets 40 or more and is held back; otherwise a task
    // looping on such waits would keep the loop below from ending.
    const uint64_t boundary = seq_;
    // Swapping lets resumed tasks queue new frame waits without disturbing the list being walked,
    // and both vectors keep their capacity.
    frameRun_.swap(frameWaits_);
    for (const Wait& w : frameRun_) resume(w);
    frameRun_.clear();

    auto cmp = [](auto& a, auto& b) { return later(a, b); };
    while (!timers_.empty() && timers_.front().due <= now + kEps) {
        std::pop_heap(timers_.begin(), timers_.end(), cmp);
        // Copied out before resuming, because the task may push a new timer and move the vector.
        Wait w = timers_.back();
        timers_.pop_back();
        if (w.seq >= boundary) deferred_.push_back(w); // made during this stage: next frame
        else resume(w);
    }
    for (auto& w : deferred_) {
        // Put back with the original seq, so timers due at the same time still run in the order
        // they were made.
        timers_.push_back(w);
        std::push_heap(timers_.begin(), timers_.end(), cmp);
    }
    deferred_.clear();
}

void Scheduler::runPhysicsStage() {
    physicsRun_.swap(physicsWaits_);
    for (const Wait& w : physicsRun_) resume(w);
    physicsRun_.clear();
}

void Scheduler::invoke(Component* owner, const OpInfo* op, double at, double repeat) {
    invokes_.push_back({owner, op, at, repeat, seq_++, false});
}

void Scheduler::cancelInvokes(const Component* owner, const OpInfo* op) {
    // Entries are marked rather than erased, because runInvokes() may be holding indices into this
    // vector when a call cancels something.
    for (auto& i : invokes_)
        if (i.owner == owner && (!op || i.op == op)) i.dead = true;
}

bool Scheduler::isInvoking(const Component* owner, const OpInfo* op) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner && (!op || i.op == op)) return true;
    return false;
}

void Scheduler::runInvokes(double now) {
    dueInvokes_.clear();
    // Collects indices first, so calls added during the pass wait for the next one. Each entry
    // fires at most once per pass: with at 1.0, repeat 0.5 and now 2.2, it runs once and moves to
    // 1.5, which is due again in the next pass.
    for (size_t k = 0; k < invokes_.size(); ++k)
        if (!invokes_[k].dead && invokes_[k].at <= now + kEps) dueInvokes_.push_back(k);
    std::sort(dueInvokes_.begin(), dueInvokes_.end(), [this](size_t a, size_t b) {
        auto& x = invokes_[a];
        auto& y = invokes_[b];
        return x.at != y.at ? x.at < y.at : x.seq < y.seq;
    });
    for (size_t k : dueInvokes_) {
        // Copy: the call may add invokes and move the vector.
        Invoke inv = invokes_[k];
        // The entry is read only now, so a cancellation by an earlier call in this pass takes
        // effect.
        if (inv.dead) continue;
        // Rescheduled or retired before the call, so the operation can cancel its own repeat, and
        // a one-shot no longer counts as pending in isInvoking() while it runs.
        if (inv.repeat > 0) invokes_[k].at += inv.repeat;
        else invokes_[k].dead = true;
        if (inv.owner->isDestroyed()) {
            invokes_[k].dead = true;
            continue;
        }
        try {
            inv.op->call(inv.owner, std::span<const Arg>{});
        } catch (const std::exception& e) {
            logLine("Delayed call ", inv.op->name, " on \"", inv.owner->gameObject()->name, "\" failed: ", e.what());
        }
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
}

// Finishes tasks directly, without the delay stop() gives a running one, so it must not be called
// from inside a task. Slots keep their raised generations, which leaves handles from before the
// reset invalid.
void Scheduler::reset() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live) finish(i);
    timers_.clear();
    frameWaits_.clear();
    physicsWaits_.clear();
    invokes_.clear();
}

} // namespace canopy
