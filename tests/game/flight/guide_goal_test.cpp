// The guide's way in to a ring: the ring itself only once the glider is lined up in front of
// it, heading through; before that a point on its line; met too late aside, a way round.
#include "game/flight/guide_goal.h"

#include <gtest/gtest.h>

using namespace updraft;

namespace {

// A ring at the origin facing +z, the ring before it 40 behind: it is passed toward +z.
constexpr Vec3 kRing{0, 50, 0};
constexpr Vec3 kFacing{0, 0, 1};
constexpr Vec3 kBefore{0, 50, -40};

}  // namespace

TEST(RingWayIn, PointsAtTheRingOnlyWhenLinedUpAndOtherwiseAlongItsLine) {
    struct Case {
        const char* what;
        Vec3 position, forward;
        bool approach, through;
        Vec3 point;  // where to fly; for the ring itself, the ring
    } cases[] = {
        {"in front, on the line, heading through", {0, 50, -30}, {0, 0, 1}, false, false, kRing},
        {"a little aside and below, heading through", {4, 48, -20}, {0, 0, 1}, false, false, kRing},
        {"close and in the middle: the pass is sure", {1, 50, -2}, {0, 0, 1}, false, true, kRing},
        // 45 degrees across the line is not lined up.
        {"on the line, heading across it", {0, 50, -30}, {1, 0, 0.2f}, true, false, {0, 50, -15}},
        // Heading across, the way in meets the line twice the offset further on.
        {"far in front and aside, heading across",
         {10, 50, -60},
         {1, 0, 0},
         true,
         false,
         {0, 50, -40}},
        // Never nearer the ring than 8 in front: the last stretch is flown along the line.
        {"near the line, not yet in the cone", {12, 50, -18}, {0, 0, 1}, true, false, {0, 50, -8}},
        // Beside the ring or past it: round again, on the glider's side, well in front.
        {"beside the ring", {10, 50, -3}, {0, 0, 1}, true, false, {20, 50, -50}},
        {"past the ring", {-3, 50, 6}, {0, 0, 1}, true, false, {-20, 50, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingWayIn way = ringWayIn(kRing, kFacing, kBefore, c.position, c.forward);
        EXPECT_EQ(way.approach, c.approach);
        EXPECT_EQ(way.through, c.through);
        EXPECT_NEAR(way.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(way.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(way.point.z, c.point.z, 1e-3f);
    }
}

TEST(RingWayIn, ARingFacingTheOtherWayIsPassedTheWayThatLeadsOn) {
    // The same ring turned round: the way in is still from the ring before.
    RingWayIn way = ringWayIn(kRing, -kFacing, kBefore, {10, 50, -60}, {1, 0, 0});
    EXPECT_TRUE(way.approach);
    EXPECT_NEAR(way.point.z, -40, 1e-3f);
    // Coming from beyond it instead, the way in lies beyond it.
    way = ringWayIn(kRing, kFacing, {0, 50, 40}, {10, 50, 60}, {-1, 0, 0});
    EXPECT_TRUE(way.approach);
    EXPECT_NEAR(way.point.z, 40, 1e-3f);
    way = ringWayIn(kRing, kFacing, {0, 50, 40}, {0, 50, 30}, {0, 0, -1});
    EXPECT_FALSE(way.approach);
}
