#include "engine/platform/simulated/virtual_phone.h"

#include <algorithm>

#include <cmath>

namespace updraft {

void VirtualPhone::update(float turn, float pitch, float seconds) {
    // Eases towards the held tilt, the same whether frames are long or short.
    float k = 1.0f - std::exp(-std::max(seconds, 0.0f) / kSpringSeconds);
    roll_ += (clamp(turn, -1, 1) * kMaxTiltDegrees - roll_) * k;
    pitch_ += (clamp(pitch, -1, 1) * kMaxTiltDegrees - pitch_) * k;
}

Vec3 VirtualPhone::reading() const {
    constexpr float kRadians = 3.14159265f / 180.0f;
    float r = roll_ * kRadians, p = pitch_ * kRadians;
    return {std::sin(r) * std::cos(p), std::sin(p), -std::cos(r) * std::cos(p)};
}

}  // namespace updraft
