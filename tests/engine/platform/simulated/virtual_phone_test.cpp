/*
 * Feeds a simulated phone constant input frame by frame, then checks the gravity direction and
 * roll it reports.
 */
#include "engine/platform/simulated/virtual_phone.h"

#include <gtest/gtest.h>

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
    // Two simulated seconds, long enough for the eased roll to come within 0.01 degrees of its
    // limit.
    for (int i = 0; i < 120; ++i) phone.update(1, 1, 1.0f / 60);
    Vec3 g = phone.reading();
    EXPECT_GT(g.x, 0.4f);  // right edge down
    EXPECT_GT(g.y, 0.4f);  // far edge down: nose down
    // Tilting on both axes at once must still give a unit vector.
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
    // Both phones run for 0.1 s, 12 / 120 and 2 / 20, so only the way that time is cut into frames
    // differs.
    for (int i = 0; i < 12; ++i) fine.update(1, 0, 1.0f / 120);
    for (int i = 0; i < 2; ++i) coarse.update(1, 0, 1.0f / 20);
    EXPECT_NEAR(fine.roll(), coarse.roll(), 1e-3f);
}
