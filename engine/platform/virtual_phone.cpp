#include "engine/platform/virtual_phone.h"

#include <algorithm>
#include <cmath>

namespace updraft {
namespace {

// Moves a key's ramp toward the held direction `held` (-1, 0, 1): out at the ramp's rate,
// back toward level at the faster return rate, through level when the direction reverses.
float ramp(float value, float held, float seconds) {
    constexpr float kOut = 1.0f / VirtualPhone::kRampSeconds;
    constexpr float kBack = 1.0f / VirtualPhone::kReturnSeconds;
    held = clamp(held, -1, 1);
    while (seconds > 0) {
        bool outward = held != 0 && (value == 0 || (value > 0) == (held > 0));
        if (outward) {
            float step = std::min(seconds * kOut, std::abs(held - value));
            value += held > value ? step : -step;
            return value;
        }
        if (value == 0) return 0;
        // Back toward level; once there, the rest of the time goes outward.
        float needed = std::abs(value) / kBack;
        if (needed >= seconds) return value - std::copysign(seconds * kBack, value);
        value = 0;
        seconds -= needed;
    }
    return value;
}

float keyDegrees(float rampValue) {
    return rampValue * std::abs(rampValue) * VirtualPhone::kMaxTiltDegrees;
}

}  // namespace

void VirtualPhone::update(float turn, float pitch, float stickTurn, float stickPitch,
                          float seconds) {
    seconds = std::max(seconds, 0.0f);
    keyTurn_ = ramp(keyTurn_, turn, seconds);
    keyPitch_ = ramp(keyPitch_, pitch, seconds);
    // The stick eases towards its tilt, the same whether frames are long or short.
    float k = 1.0f - std::exp(-seconds / kSpringSeconds);
    stickRoll_ += (clamp(stickTurn, -1, 1) * kMaxTiltDegrees - stickRoll_) * k;
    stickPitch_ += (clamp(stickPitch, -1, 1) * kMaxTiltDegrees - stickPitch_) * k;
    roll_ = clamp(keyDegrees(keyTurn_) + stickRoll_, -kMaxTiltDegrees, kMaxTiltDegrees);
    pitch_ = clamp(keyDegrees(keyPitch_) + stickPitch_, -kMaxTiltDegrees, kMaxTiltDegrees);
}

Vec3 VirtualPhone::readingAt(float roll, float pitch) {
    constexpr float kRadians = 3.14159265f / 180.0f;
    float r = roll * kRadians, p = pitch * kRadians;
    return {std::sin(r) * std::cos(p), std::sin(p), -std::cos(r) * std::cos(p)};
}

}  // namespace updraft
