#pragma once
// The touch stick between the device and the GUI: every frame, before the frame keeps its
// input, the stick takes the drags that steer (a press outside every button the GUI drew last
// frame, when the game asks for the stick) and adds its tilt to the accelerometer reading.
// While the stick is held a second finger does not recentre the tilt (it presses buttons).
#include "engine/core/engine_system.h"
#include "engine/platform/touch_stick.h"

namespace updraft {

class GuiSystem;

class TouchStickInput : public EngineSystem {
public:
    explicit TouchStickInput(const GuiSystem& gui) : gui_(gui) {}
    TouchStick& stick() { return stick_; }

    void takeInput(Engine& engine, FrameInput& input, float realSeconds) override;

private:
    const GuiSystem& gui_;
    TouchStick stick_;
};

}  // namespace updraft
