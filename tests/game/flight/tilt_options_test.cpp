// The tilt options as the glider reads them from the stored settings.
#include "game/flight/tilt_options.h"

#include <gtest/gtest.h>

#include "game/course/option_keys.h"

using namespace updraft;

TEST(TiltOptions, AbsentKeysGiveTheGlidersOwnValues) {
    Settings s;
    TiltOptions o = TiltOptions::read(s);
    EXPECT_EQ(o.sensitivity, 4.0f);
    EXPECT_EQ(o.deadZone, 0.1f);  // bit for bit the constant the glider was tuned with
    EXPECT_FALSE(o.invertPitch);
}

TEST(TiltOptions, StepsMapToValuesAndOutOfRangeStepsAreClamped) {
    struct {
        int step;
        float sensitivity, deadZone;
    } cases[] = {{-9, 2.5f, 0.0f}, {-2, 2.5f, 0.0f}, {-1, 3.2f, 0.05f}, {0, 4, 0.1f},
                 {1, 5, 0.15f},    {2, 6.5f, 0.2f},  {40, 6.5f, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Settings s;
        s.setInt(keys::kOptSensitivity, c.step);
        s.setInt(keys::kOptDeadZone, c.step);
        s.setInt(keys::kOptInvertPitch, 1);
        TiltOptions o = TiltOptions::read(s);
        EXPECT_EQ(o.sensitivity, c.sensitivity);
        EXPECT_EQ(o.deadZone, c.deadZone);
        EXPECT_TRUE(o.invertPitch);
    }
}
