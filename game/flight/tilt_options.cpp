/*
 * Turns stored option steps into the numbers the tilt code uses. read fetches each step and looks
 * it up in a table, with slot mapping steps -2 to 2 onto indices 0 to 4.
 */
#include "game/flight/tilt_options.h"

#include <algorithm>

#include "game/course/option_keys.h"

namespace updraft {
namespace {

// Both tables need one entry per step, and the middle one must match the default in TiltOptions:
// step 0 is slot 2, giving 4 here and 0.1 below.
constexpr float kSensitivities[] = {2.5f, 3.2f, 4, 5, 6.5f};
constexpr float kDeadZones[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f};

int slot(int step) {
    // Clamping before the shift keeps the index inside the tables, so a stored 7 acts as 2 and
    // reads slot 4.
    return std::clamp(step, TiltOptions::kMinStep, TiltOptions::kMaxStep) - TiltOptions::kMinStep;
}

}  // namespace

float TiltOptions::sensitivityOfStep(int step) {
    return kSensitivities[slot(step)];
}

float TiltOptions::deadZoneOfStep(int step) {
    return kDeadZones[slot(step)];
}

TiltOptions TiltOptions::read(const Settings& s) {
    return {.sensitivity = sensitivityOfStep(s.getInt(keys::kOptSensitivity)),
            .deadZone = deadZoneOfStep(s.getInt(keys::kOptDeadZone)),
            .invertPitch = s.getInt(keys::kOptInvertPitch) == 1};
}

}  // namespace updraft
