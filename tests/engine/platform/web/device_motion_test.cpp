#include "engine/platform/web/device_motion.h"

#include <gtest/gtest.h>

namespace updraft {
namespace {

struct MotionCase {
    const char* what;
    Vec3 event;  // accelerationIncludingGravity, m/s^2
    int screenAngle;
    bool reversedSigns;
    Vec3 tilt;  // what the game reads, g
};

TEST(DeviceMotion, GravityInTheLandscapePhonesAxes) {
    const float g = 9.80665f;
    const MotionCase cases[] = {
        {"flat, portrait", {0, 0, g}, 0, false, {0, 0, -1}},
        {"flat, iOS signs", {0, 0, -g}, 0, true, {0, 0, -1}},
        {"natural bottom edge down, portrait: far edge up", {0, g, 0}, 0, false, {0, -1, 0}},
        // Turned a quarter anticlockwise, the natural bottom edge is the landscape right edge.
        {"landscape 90, right edge down", {0, g, 0}, 90, false, {1, 0, 0}},
        {"landscape 90, far edge down", {g, 0, 0}, 90, false, {0, -1, 0}},
        {"landscape 270, left edge down", {0, g, 0}, 270, false, {-1, 0, 0}},
        {"landscape -90 is 270", {0, g, 0}, -90, false, {-1, 0, 0}},
        {"landscape 90, iOS signs", {0, -g, 0}, 90, true, {1, 0, 0}},
        {"upside down portrait", {0, g, 0}, 180, false, {0, 1, 0}},
    };
    for (const MotionCase& c : cases) {
        Vec3 t = tiltFromDeviceMotion(c.event, c.screenAngle, c.reversedSigns);
        EXPECT_NEAR(t.x, c.tilt.x, 1e-5f) << c.what;
        EXPECT_NEAR(t.y, c.tilt.y, 1e-5f) << c.what;
        EXPECT_NEAR(t.z, c.tilt.z, 1e-5f) << c.what;
    }
}

TEST(DeviceMotion, OnlyReadingsWithGravityCount) {
    EXPECT_FALSE(carriesGravity({0, 0, 0}));  // a desktop browser without a sensor
    EXPECT_FALSE(carriesGravity({1, 1, 1}));
    EXPECT_TRUE(carriesGravity({0, 0, 9.8f}));
    EXPECT_TRUE(carriesGravity({-4, 3, -7}));  // tilted, iOS signs
}

}  // namespace
}  // namespace updraft
