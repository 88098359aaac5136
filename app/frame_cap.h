#pragma once
// The player's frame-rate cap in the desktop window ("opt.frameCap"): 0 the display's own rate
// (vsync), 1 thirty frames a second, 2 sixty, 3 as fast as frames render.
#include <chrono>

namespace updraft {

class DesktopWindow;

class FrameCap {
public:
    explicit FrameCap(DesktopWindow& window) : window_(window) {}
    // After each presented frame: switches vsync when the choice changed, then waits out the
    // rest of a capped frame.
    void afterPresent(int cap);
    // Seconds a frame lasts at least under `cap`; 0 for none.
    static double frameSeconds(int cap);

private:
    using Clock = std::chrono::steady_clock;
    DesktopWindow& window_;
    int applied_ = 0;  // the window opens with vsync
    Clock::time_point next_ = Clock::now();
};

}  // namespace updraft
