#include "engine/platform/web/device_motion.h"

namespace updraft {

namespace {
constexpr float kStandardGravity = 9.80665f;  // m/s^2
}  // namespace

Vec3 tiltFromDeviceMotion(Vec3 includingGravity, int screenAngle, bool reversedSigns) {
    // The event gives the reaction to gravity; the game wants gravity itself.
    float sign = reversedSigns ? 1.0f : -1.0f;
    Vec3 g{sign * includingGravity.x / kStandardGravity,
           sign * includingGravity.y / kStandardGravity,
           sign * includingGravity.z / kStandardGravity};
    switch (((screenAngle % 360) + 360) % 360) {
        case 90:  // turned a quarter anticlockwise: the natural left edge is at the bottom
            return {-g.y, g.x, g.z};
        case 180:
            return {-g.x, -g.y, g.z};
        case 270:
            return {g.y, -g.x, g.z};
        default:
            return g;
    }
}

bool carriesGravity(Vec3 includingGravity) {
    const Vec3& a = includingGravity;
    return a.x * a.x + a.y * a.y + a.z * a.z > 0.25f * kStandardGravity * kStandardGravity;
}

}  // namespace updraft
