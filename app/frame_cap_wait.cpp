#include "app/frame_cap_wait.h"

#include <thread>

#include "engine/platform/sdl/desktop_window.h"

namespace updraft {

double FrameCapWait::frameSeconds(int cap) {
    return cap == 1 ? 1.0 / 30 : cap == 2 ? 1.0 / 60 : 0.0;
}

int FrameCapWait::apply(int cap) {
    if (cap < 0 || cap > 3) cap = 0;
    if (cap != applied_) {
        window_.setVsync(cap != 3);
        applied_ = cap;
    }
    return cap;
}

void FrameCapWait::afterPresent(int cap) {
    double seconds = frameSeconds(apply(cap));
    Clock::time_point now = Clock::now();
    if (seconds <= 0) {
        next_ = now;
        return;
    }
    auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    next_ += frame;
    // A late frame is followed at once, counting again from now: waiting a whole frame more
    // would halve the rate of a scene that runs just over its budget.
    if (next_ < now) next_ = now;
    std::this_thread::sleep_until(next_);
}

void FrameCapWait::afterSkipped(int cap) {
    double seconds = frameSeconds(apply(cap));
    Clock::time_point now = Clock::now();
    if (seconds <= 0) {
        (void)window_.waitForEvent(kStillCheckSeconds);
        next_ = Clock::now();
        return;
    }
    auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point due = next_ + frame;
    if (due < now) due = now;
    // Woken early by an event, the next frame runs at once and keeps to the same pace after.
    if (!window_.waitForEvent(std::chrono::duration<double>(due - now).count())) next_ = due;
}

}  // namespace updraft
