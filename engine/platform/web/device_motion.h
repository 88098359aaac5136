#pragma once
// The phone's tilt from a browser device-motion event, as the game reads an accelerometer: the
// direction of gravity in g, in the axes of the phone held in landscape (x towards its right
// edge, y towards its far edge, z out of the screen; lying flat reads (0, 0, -1)).
#include "engine/core/math.h"

namespace updraft {

// `includingGravity`: the event's accelerationIncludingGravity in m/s^2, in the axes of the
// device's natural (portrait) orientation, which reads +9.81 along z lying flat (iOS reports
// the opposite sign: `reversedSigns`). `screenAngle`: the screen's orientation angle in degrees
// (0, 90, 180, 270; -90 is 270).
Vec3 tiltFromDeviceMotion(Vec3 includingGravity, int screenAngle, bool reversedSigns);

// True when the reading holds gravity (over half a g), as a real sensor's does. Desktop browsers
// without a sensor send readings of zeros, which must not take the tilt from the keys.
bool carriesGravity(Vec3 includingGravity);

}  // namespace updraft
