#pragma once
// The headless device: no window, no sound. Input comes from a script: a held tilt and events
// queued for the next frame. The screen is the 1280 x 800 reference canvas.
#include <vector>

#include "engine/core/frame_input.h"

namespace updraft {

class HeadlessDevice {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    // The accelerometer reading from now on, in g.
    void setTilt(Vec3 g) { tilt_ = g; }
    Vec3 tilt() const { return tilt_; }
    // A press and release at window pixel (x, y), delivered in the next frame.
    void queueClick(float x, float y);
    // A finger's press, move or release at window pixel (x, y), delivered in the next frame.
    void queueTouch(PointerAction action, float x, float y, int finger) {
        pointer_.push_back({action, x, y, true, finger});
    }
    // Whether tilt readings reach the game from now on (a script's tilt flows by default).
    void setTiltReadings(TiltReadings readings) { readings_ = readings; }
    // The back key released in the next frame.
    void queueBack() { back_ = true; }
    // The request to take the held tilt as neutral, in the next frame.
    void queueRecentre() { recentre_ = true; }
    // The input of the next frame; queued events are used up.
    FrameInput takeFrameInput();

private:
    Vec3 tilt_;
    TiltReadings readings_ = TiltReadings::Flowing;
    bool back_ = false;
    bool recentre_ = false;
    std::vector<PointerEvent> pointer_;
};

}  // namespace updraft
