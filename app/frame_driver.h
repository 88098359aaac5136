#pragma once
// A backend's half of a frame, in one place: the desktop's loops, the browser's frame, the
// scenario runner, the test worlds and the benchmarks all run their frames through it; the
// backend keeps only what comes between frames (measuring the time, presenting, the cap).
//
// One frame (`frame`), in this order:
//   1. input: the backend's poll (FrameSteps::poll) for the frame's real seconds
//   2. autopilot: while on, its tilt stands in for the accelerometer's
//   3. the ad screen: the simulated ads on screen play a frame of real time and take the
//      clicks and back key that land on them; a full-screen ad marks the frame covered
//      (SimulatedAdScreen::beginFrame)
//   4. the ad bridge: a page's ad network may mark the frame covered (the browser's)
//   5. the engine's frame (engine.h) with the real seconds and the render step; the engine
//      limits the scaled step itself, so the unscaled step is the frame's real time
//   6. audio: the sound output takes up the frame's sounds
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/frame_input.h"
#include "engine/platform/simulated/simulated_ad_screen.h"
#include "game/flight/autopilot.h"

namespace updraft {

// What a backend supplies for each step; a step left empty is skipped.
struct FrameSteps {
    std::function<FrameInput(float realSeconds)> poll = {};  // empty: no input at all
    SimulatedAdScreen* adScreen = nullptr;
    std::function<void(FrameInput&)> adBridge = {};
    std::function<void()> render = {};  // the engine's render step
    std::function<void()> audio = {};
};

class FrameDriver {
public:
    FrameDriver(Engine& engine, FrameSteps steps) : engine_(engine), steps_(std::move(steps)) {}

    // Runs one frame that comes `realSeconds` of real time after the last.
    void frame(float realSeconds);

    // Whether the autopilot steers (through the tilt input alone), and how.
    void setAutopilot(bool on) { autopilotOn_ = on; }
    bool autopilotOn() const { return autopilotOn_; }
    Autopilot& autopilot() { return autopilot_; }
    const Autopilot& autopilot() const { return autopilot_; }

private:
    Engine& engine_;
    FrameSteps steps_;
    Autopilot autopilot_;
    bool autopilotOn_ = false;
};

}  // namespace updraft
