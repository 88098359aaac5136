/*
 * Passes one FrameInput through the optional steps, each able to change it before the engine reads
 * it.
 */
#include "app/frame_driver.h"

namespace updraft {

void FrameDriver::frame(float realSeconds) {
    FrameInput input = steps_.poll ? steps_.poll(realSeconds) : FrameInput{};
    // Overwrites the tilt alone; the other polled input stays.
    if (autopilotOn_) input.accelerometer = autopilot_.tilt(engine_);
    if (steps_.adScreen) steps_.adScreen->beginFrame(input, realSeconds);
    if (steps_.adBridge) steps_.adBridge(input);
    engine_.frame(input, realSeconds, steps_.render);
    if (steps_.audio) steps_.audio();
}

}  // namespace updraft
