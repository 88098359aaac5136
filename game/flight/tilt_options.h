#pragma once
// The player's tilt options as the glider's tilt pipeline uses them: steering sensitivity,
// the torque dead zone and the pitch direction, each a few steps around the game's own value.
#include "engine/core/settings.h"

namespace updraft {

struct TiltOptions {
    float sensitivity = 4;  // both axes: an axis saturates at 1 / sensitivity g
    float deadZone = 0.1f;  // of both steering axes, for torques
    bool invertPitch = false;

    // Steps a stored option may take; 0 is the game's own value.
    static constexpr int kMinStep = -2;
    static constexpr int kMaxStep = 2;

    // The options stored under their "opt." keys; absent keys give the defaults above. A step
    // out of range is clamped.
    static TiltOptions read(const Settings& settings);
    static float sensitivityOfStep(int step);
    static float deadZoneOfStep(int step);
};

}  // namespace updraft
