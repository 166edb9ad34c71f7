#pragma once
// Runs the timed tasks and the delayed calls by name.
//
// Every running task has a slot with a generation; a wait records (slot, generation, the coroutine to
// resume). Stopping a task destroys its root frame (child frames go with it) and bumps the generation,
// so waits still queued for it are skipped when they come due: no search, no allocation.
// A task that stops itself while running is destroyed as soon as it suspends.
// Order: frame waits in the order they were made, then timers by (due time, order made). Waits made
// during a stage run in the next one.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/time/Task.h"

namespace canopy {

class Component;
struct OpInfo;

class Scheduler {
public:
    static Scheduler& get();

    TaskHandle start(Component* owner, Task task);
    void stop(TaskHandle h);
    void stopAll(const Component* owner);
    bool running(TaskHandle h) const;
    size_t liveTasks() const { return live_; }

    void waitSeconds(uint32_t slot, std::coroutine_handle<> h, double seconds);
    void waitFrame(uint32_t slot, std::coroutine_handle<> h);
    void waitPhysicsStep(uint32_t slot, std::coroutine_handle<> h);

    void runFrameStage(double now);
    void runPhysicsStage();

    void invoke(Component* owner, const OpInfo* op, double at, double repeat);
    void cancelInvokes(const Component* owner, const OpInfo* op = nullptr);
    bool isInvoking(const Component* owner, const OpInfo* op) const;
    void runInvokes(double now);

    // Ends everything (tests, scene teardown of the whole engine).
    void reset();

private:
    struct Slot {
        uint32_t generation = 1;
        Component* owner = nullptr;
        Task::Handle root;
        bool live = false, running = false, stopRequested = false;
    };
    struct Wait {
        double due;
        uint64_t seq;
        uint32_t slot, generation;
        std::coroutine_handle<> h;
    };
    struct Invoke {
        Component* owner;
        const OpInfo* op;
        double at, repeat;
        uint64_t seq;
        bool dead;
    };
    void resume(const Wait& w);
    void finish(uint32_t slot);

    std::vector<Slot> slots_{1}; // slot 0 is "none"
    std::vector<uint32_t> freeSlots_;
    std::vector<Wait> timers_, frameWaits_, frameRun_, physicsWaits_, physicsRun_, deferred_;
    std::vector<Invoke> invokes_;
    std::vector<size_t> dueInvokes_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
};

} // namespace canopy
