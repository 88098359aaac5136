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
// Keys (and a gamepad's buttons) are all or nothing, so their tilt ramps: a held key tilts
// the phone further the longer it is held, slowly at first, to the full tilt in kRampSeconds;
// let go, it comes back in kReturnSeconds. A tap is a small correction. The stick is already
// proportional and tilts as it is held.
// A real accelerometer, when present, replaces the virtual one (see desktop_window.cpp). The
// touch stick (touch_stick.h) tilts a phone of this kind too, over whatever the device reads.
#include "engine/core/math.h"

namespace updraft {

class VirtualPhone {
public:
    static constexpr float kMaxTiltDegrees = 40;    // a full key press or stick
    static constexpr float kSpringSeconds = 0.12f;  // time constant of the stick's tilt
    static constexpr float kRampSeconds = 0.5f;     // a held key, from level to the full tilt
    static constexpr float kReturnSeconds = 0.2f;   // a released key, from the full tilt to level

    // Keys held toward `turn` and `pitch` (each -1, 0 or 1: right and nose-down positive)
    // for `seconds`.
    void update(float turn, float pitch, float seconds) { update(turn, pitch, 0, 0, seconds); }
    // Keys as above, and the stick at (`stickTurn`, `stickPitch`), each -1..1.
    void update(float turn, float pitch, float stickTurn, float stickPitch, float seconds);
    // The accelerometer reading, in g.
    Vec3 reading() const { return readingAt(roll_, pitch_); }
    // The reading of a phone tilted by `roll` and `pitch` degrees, in g.
    static Vec3 readingAt(float roll, float pitch);
    // Tilt angles in degrees (roll towards the right edge, pitch towards the far edge).
    float roll() const { return roll_; }
    float pitch() const { return pitch_; }

private:
    // How far the held keys have ramped, -1..1 per axis; the tilt grows with its square.
    float keyTurn_ = 0, keyPitch_ = 0;
    float stickRoll_ = 0, stickPitch_ = 0;  // the stick's eased tilt, degrees
    float roll_ = 0, pitch_ = 0;
};

}  // namespace updraft
