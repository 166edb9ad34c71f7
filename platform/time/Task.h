#pragma once
// Timed tasks: C++20 coroutines owned by a component and run on the game clock.
//
//   Task blink(Light* l) { for (;;) { l->on = !l->on; co_await waitSeconds(0.5f); } }
//   handle_ = startTask(blink(light));     // runs up to its first wait at once
//   stopTask(handle_);                      // ends it where it stands (its locals are destroyed)
//
// A Task is lazy: nothing runs until it is started with Component::startTask or awaited by another task
// (co_await child runs the child to completion, then goes on). Waits: waitSeconds (game clock),
// nextFrame (resumes in the next frame's task stage), nextPhysicsStep (resumes after the next physics
// step). Resumption order is deterministic: by due time, then by the order the waits were made.
// Tasks end with their owner (destroyed or deactivated).
//
// Pitfalls on g++ 12: never co_await inside a braced initializer list; do not make a capturing lambda
// a coroutine (the captures die with the temporary lambda) — pass state as parameters.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace canopy {

class Component;

struct TaskHandle {
    uint32_t slot = 0; // 0 = none
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
};

namespace detail {
void* taskFrameAlloc(std::size_t n);
void taskFrameFree(void* p, std::size_t n);
} // namespace detail

class Task {
public:
    struct promise_type {
        uint32_t slot = 0; // scheduler slot of the root task this frame runs under
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        static void* operator new(std::size_t n) { return detail::taskFrameAlloc(n); }
        static void operator delete(void* p, std::size_t n) { detail::taskFrameFree(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }
    bool valid() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().slot = parent.promise().slot;
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    ChildAwaiter operator co_await() & noexcept { return {h_}; }
    ChildAwaiter operator co_await() && noexcept { return {h_}; }

private:
    Handle h_;
};

// Awaitables.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float s) { return {s}; }
inline NextFrame nextFrame() { return {}; }
inline NextPhysicsStep nextPhysicsStep() { return {}; }

} // namespace canopy
