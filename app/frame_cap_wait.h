#pragma once
// How long the desktop window waits between frames under the player's frame-rate cap
// ("opt.frameCap"): 0 the display's own rate
// (vsync), 1 thirty frames a second, 2 sixty, 3 as fast as frames render. A frame that drew
// nothing (a still screen, see still_frame.h) is not presented: it waits for the next frame's
// time, or an input, which comes at once.
#include <chrono>

namespace updraft {

class DesktopWindow;

class FrameCapWait {
public:
    explicit FrameCapWait(DesktopWindow& window) : window_(window) {}
    // After each presented frame: switches vsync when the choice changed, then waits out the
    // rest of a capped frame.
    void afterPresent(int cap);
    // After a frame that drew nothing: waits until the next frame is due (under vsync or
    // without a cap, a sixtieth of a second on) or an event arrives, whichever is first.
    void afterSkipped(int cap);
    // Seconds a frame lasts at least under `cap`; 0 for none.
    static double frameSeconds(int cap);
    // How long a skipped frame waits where the cap sets no frame time.
    static constexpr double kStillCheckSeconds = 1.0 / 60;

private:
    using Clock = std::chrono::steady_clock;
    int apply(int cap);  // the cap in range, with vsync switched to it
    DesktopWindow& window_;
    int applied_ = 0;  // the window opens with vsync
    Clock::time_point next_ = Clock::now();
};

}  // namespace updraft
