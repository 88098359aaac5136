#pragma once
// The phone the desktop player holds: keys and a gamepad's left stick tilt it, and it springs
// back level when they are let go. Its reading is what a phone's accelerometer gives in
// landscape, in g: the direction of gravity in the phone's axes (x towards its right edge, y
// towards its far edge, z out of the screen), so a phone lying flat reads (0, 0, -1).
//
// The one place the desktop controls are mapped:
//   Right arrow / D / stick right  -> right edge down, x > 0: turn right
//   Left arrow  / A / stick left   -> x < 0: turn left
//   Up arrow    / W / stick up     -> far edge down, y > 0: nose down
//   Down arrow  / S / stick down   -> y < 0: nose up
// A real accelerometer, when present, replaces the virtual one (see desktop_window.cpp).
#include "engine/core/math.h"

namespace updraft {

class VirtualPhone {
public:
    static constexpr float kMaxTiltDegrees = 40;    // a full key press or stick
    static constexpr float kSpringSeconds = 0.12f;  // time constant of tilting and springing back

    // Tilts towards `turn` and `pitch` (each -1..1: right and nose-down positive) for `seconds`.
    void update(float turn, float pitch, float seconds);
    // The accelerometer reading, in g.
    Vec3 reading() const;
    // Tilt angles in degrees (roll towards the right edge, pitch towards the far edge).
    float roll() const { return roll_; }
    float pitch() const { return pitch_; }

private:
    float roll_ = 0, pitch_ = 0;
};

}  // namespace updraft
