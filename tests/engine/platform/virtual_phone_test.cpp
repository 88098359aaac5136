#include "engine/platform/virtual_phone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace updraft;

TEST(VirtualPhone, LevelPhoneReadsGravityOutOfTheBack) {
    VirtualPhone phone;
    Vec3 g = phone.reading();
    EXPECT_FLOAT_EQ(g.x, 0);
    EXPECT_FLOAT_EQ(g.y, 0);
    EXPECT_FLOAT_EQ(g.z, -1);
}

TEST(VirtualPhone, RightTurnsRightAndUpPitchesTheNoseDown) {
    VirtualPhone phone;
    for (int i = 0; i < 120; ++i) phone.update(1, 1, 1.0f / 60);
    Vec3 g = phone.reading();
    EXPECT_GT(g.x, 0.4f);  // right edge down
    EXPECT_GT(g.y, 0.4f);  // far edge down: nose down
    EXPECT_NEAR(length(g), 1.0f, 1e-5f);
    EXPECT_NEAR(phone.roll(), VirtualPhone::kMaxTiltDegrees, 0.01f);
}

TEST(VirtualPhone, SpringsBackWhenReleased) {
    VirtualPhone phone;
    for (int i = 0; i < 60; ++i) phone.update(-1, -1, 1.0f / 60);
    EXPECT_LT(phone.reading().x, -0.3f);
    EXPECT_LT(phone.reading().y, -0.3f);
    for (int i = 0; i < 120; ++i) phone.update(0, 0, 1.0f / 60);
    EXPECT_NEAR(phone.reading().x, 0, 1e-3f);
    EXPECT_NEAR(phone.reading().y, 0, 1e-3f);
}

TEST(VirtualPhone, EasesTheSameForLongAndShortFrames) {
    VirtualPhone fine, coarse;
    for (int i = 0; i < 12; ++i) fine.update(1, 0, 1.0f / 120);
    for (int i = 0; i < 2; ++i) coarse.update(1, 0, 1.0f / 20);
    EXPECT_NEAR(fine.roll(), coarse.roll(), 1e-3f);
}

// Keys ramp: a tap barely tilts, a held key reaches the full tilt in kRampSeconds, and a
// released one is back level in kReturnSeconds, faster than it went out.
TEST(VirtualPhone, KeysRampOutSlowlyAndBackFaster) {
    struct Case {
        float heldSeconds, releasedSeconds, minRoll, maxRoll;
    } cases[] = {
        {0.1f, 0, 1.0f, 2.0f},  // a tap: 1.6 degrees, a small correction
        {0.25f, 0, 9.5f, 10.5f},
        {VirtualPhone::kRampSeconds, 0, 39.99f, 40.0f},
        {1.0f, 0.1f, 9.9f, 10.1f},  // half way back after a tenth
        {1.0f, VirtualPhone::kReturnSeconds, 0, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldSeconds << " s held, " << c.releasedSeconds
                                        << " s released");
        VirtualPhone phone;
        for (float t = 0; t < c.heldSeconds - 1e-6f; t += 1.0f / 60)
            phone.update(1, 0, std::min(1.0f / 60, c.heldSeconds - t));
        for (float t = 0; t < c.releasedSeconds - 1e-6f; t += 1.0f / 60)
            phone.update(0, 0, std::min(1.0f / 60, c.releasedSeconds - t));
        EXPECT_GE(phone.roll(), c.minRoll);
        EXPECT_LE(phone.roll(), c.maxRoll);
    }
}

TEST(VirtualPhone, AReversedKeyComesBackThroughLevel) {
    VirtualPhone phone;
    phone.update(0, 1, 1.0f);  // full nose down
    phone.update(0, -1, VirtualPhone::kReturnSeconds + 0.1f);
    // Back to level, then a tenth of a second of ramp the other way.
    EXPECT_NEAR(phone.pitch(), -0.04f * VirtualPhone::kMaxTiltDegrees, 1e-3f);
}

TEST(VirtualPhone, TheStickTiltsAsItIsHeldAndAddsToTheKeys) {
    VirtualPhone phone;
    phone.update(0, 0, 0.5f, 0, 0.05f);
    float eased = 0.5f * VirtualPhone::kMaxTiltDegrees *
                  (1 - std::exp(-0.05f / VirtualPhone::kSpringSeconds));
    EXPECT_NEAR(phone.roll(), eased, 1e-3f);
    phone.update(1, 0, 1, 0, 1.0f);
    EXPECT_FLOAT_EQ(phone.roll(), VirtualPhone::kMaxTiltDegrees);  // never past the full tilt
}
