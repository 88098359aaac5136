#pragma once
// Timed tasks: C++20 coroutines owned by the component that started them.
//
//   Task blink(ObjectHandle ring) { co_await wait(0.3f); ... }
//   startTask(blink(ring));   // runs at once up to its first wait
//
// `wait` counts game (scaled) time and freezes at time scale 0; `waitRealtime` counts
// unscaled time; `waitUntil` resumes on the first frame the condition holds.
#include <functional>
#include <utility>
#if __has_include(<coroutine>)
#include <coroutine>
namespace updraft::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace updraft::coro
#else
// The browser build's older libc++ keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace updraft::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace updraft::coro
#endif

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
            return Task{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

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
