/*
 * Collects scripted input into one frame's input: queued events and flags go out once, the tilt
 * stays.
 */
#include "engine/platform/headless/headless_device.h"

namespace updraft {

void HeadlessDevice::queueClick(float x, float y) {
    pointer_.push_back({PointerAction::Press, x, y});
    pointer_.push_back({PointerAction::Release, x, y});
}

FrameInput HeadlessDevice::takeFrameInput() {
    FrameInput in;
    in.accelerometer = tilt_;
    in.tiltReadings = readings_;
    in.backReleased = back_;
    in.recentreTilt = recentre_;
    // Swapping with the new frame's empty list also empties the queue, so no event repeats.
    in.pointer.swap(pointer_);
    in.screenWidth = kWidth;
    in.screenHeight = kHeight;
    back_ = false;
    recentre_ = false;
    return in;
}

}  // namespace updraft
