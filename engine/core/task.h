#pragma once
// Timed tasks: C++20 coroutines owned by the component that started them.
//
//   Task blink(ObjectHandle ring) { co_await wait(0.3f); ... }
//   startTask(blink(ring));   // runs at once up to its first wait
//
// `wait` counts game (scaled) time and freezes at time scale 0; `waitRealtime` counts
// unscaled time; `waitUntil` resumes on the first frame the condition holds.
#include <coroutine>
#include <functional>
#include <utility>

namespace updraft {

enum class WaitClock { Game, Real, Condition };

class Task {
public:
    struct promise_type {
        WaitClock clock = WaitClock::Game;
        double wakeAt = 0;                // seconds on `clock`
        std::function<bool()> condition;  // for WaitClock::Condition
        double pendingSeconds = 0;        // set by the awaiter, turned into wakeAt by the scheduler

        Task get_return_object() {
            return Task{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // Gives up ownership of the coroutine (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitClock clock;
    double seconds;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept {
        h.promise().clock = clock;
        h.promise().pendingSeconds = seconds;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time.
inline WaitAwaiter wait(float seconds) {
    return {WaitClock::Game, seconds, {}};
}
// Waits `seconds` of real (unscaled) time.
inline WaitAwaiter waitRealtime(float seconds) {
    return {WaitClock::Real, seconds, {}};
}
// Waits until `condition` holds, checked once per frame.
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitClock::Condition, 0, std::move(condition)};
}

}  // namespace updraft
