#include "engine/platform/touch_stick.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace updraft;

namespace {

// One button, at x < 100 (window pixels).
bool onButton(float x, float, bool) {
    return x < 100;
}

PointerEvent touch(PointerAction action, float x, float y, int finger) {
    return {action, x, y, true, finger};
}

// One frame: the stick asked for touches, these events, 1/60 s.
std::vector<PointerEvent> frame(TouchStick& stick, std::vector<PointerEvent> events,
                                float density = 2, bool allowed = true) {
    if (allowed) stick.allow(true, false);
    stick.take(events, density, onButton, 1.0f / 60);
    return events;
}

}  // namespace

TEST(TouchStick, APressOutsideTheButtonsSteersInProportionAndItsEventsStayAway) {
    TouchStick stick;
    EXPECT_TRUE(frame(stick, {touch(PointerAction::Press, 500, 300, 4)}).empty());
    EXPECT_TRUE(stick.held());
    // 75 dp at 2 px per dp is the full tilt: half of it right, a quarter of it up.
    EXPECT_TRUE(frame(stick, {touch(PointerAction::Move, 575, 262.5f, 4)}).empty());
    EXPECT_FLOAT_EQ(stick.turn(), 0.5f);
    EXPECT_FLOAT_EQ(stick.pitch(), 0.25f);
    EXPECT_FLOAT_EQ(stick.fullDragPixels(), 150);
    // Past the full drag the axes stay at their end.
    frame(stick, {touch(PointerAction::Move, 900, 600, 4)});
    EXPECT_FLOAT_EQ(stick.turn(), 1);
    EXPECT_FLOAT_EQ(stick.pitch(), -1);
    // The release, over the button, is the stick's too: no click.
    EXPECT_TRUE(frame(stick, {touch(PointerAction::Release, 50, 300, 4)}).empty());
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.turn(), 0);
}

TEST(TouchStick, APressOnAButtonIsTheButtonsAndNeverSteers) {
    TouchStick stick;
    auto kept = frame(stick, {touch(PointerAction::Press, 50, 300, 1),
                              touch(PointerAction::Move, 400, 300, 1)});
    ASSERT_EQ(kept.size(), 1u);  // the press; its moves are nobody's
    EXPECT_EQ(kept[0].action, PointerAction::Press);
    EXPECT_FALSE(stick.held());
    kept = frame(stick, {touch(PointerAction::Release, 50, 300, 1)});
    EXPECT_EQ(kept.size(), 1u);
}

TEST(TouchStick, WhenNotAskedForEveryPressGoesToTheScreens) {
    TouchStick stick;
    auto kept = frame(stick, {touch(PointerAction::Press, 500, 300, 1)}, 2, false);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_FALSE(stick.held());
    // The mouse only when asked for it.
    stick.allow(true, false);
    std::vector<PointerEvent> mouse{{PointerAction::Press, 500, 300}};
    stick.take(mouse, 1, onButton, 1.0f / 60);
    EXPECT_EQ(mouse.size(), 1u);
    stick.allow(true, true);
    stick.take(mouse, 1, onButton, 1.0f / 60);
    EXPECT_TRUE(mouse.empty());
    EXPECT_TRUE(stick.held());
}

TEST(TouchStick, TheFirstFingerSteersAndASecondPressesButtons) {
    TouchStick stick;
    frame(stick, {touch(PointerAction::Press, 500, 300, 1)});
    auto kept = frame(stick, {touch(PointerAction::Press, 600, 300, 2),
                              touch(PointerAction::Release, 600, 300, 2),
                              touch(PointerAction::Move, 520, 300, 1)});
    EXPECT_EQ(kept.size(), 2u);  // the second finger's press and release
    EXPECT_TRUE(stick.held());
    EXPECT_GT(stick.turn(), 0);
}

TEST(TouchStick, AScreenThatComesUpStopsTheStickButItsLiftStillPressesNothing) {
    TouchStick stick;
    frame(stick, {touch(PointerAction::Press, 500, 300, 1),
                  touch(PointerAction::Move, 600, 300, 1)});
    frame(stick, {}, 2, false);  // paused
    EXPECT_FALSE(stick.held());
    EXPECT_EQ(stick.turn(), 0);
    EXPECT_TRUE(frame(stick, {touch(PointerAction::Release, 500, 300, 1)}, 2, false).empty());
    // Then a new press is a press again.
    EXPECT_EQ(frame(stick, {touch(PointerAction::Press, 500, 300, 1)}, 2, false).size(), 1u);
}

TEST(TouchStick, ItTiltsTheVirtualPhoneAndSpringsBackLevel) {
    TouchStick stick;
    const Vec3 level{0, 0, -1};
    Vec3 same = stick.tiltOver({0.1f, -0.2f, -0.97f});
    EXPECT_EQ(same.x, 0.1f);  // a level stick leaves the reading exactly as it was
    EXPECT_EQ(same.y, -0.2f);
    frame(stick, {touch(PointerAction::Press, 500, 300, 1),
                  touch(PointerAction::Move, 650, 300, 1)});
    for (int i = 0; i < 60; ++i) frame(stick, {});
    Vec3 g = stick.tiltOver(level);
    EXPECT_NEAR(g.x, std::sin(VirtualPhone::kMaxTiltDegrees * 3.14159265f / 180), 1e-3f);
    EXPECT_NEAR(g.y, 0, 1e-6f);
    // Over a tilted reading the stick adds to its roll: more than either alone.
    Vec3 tilted = VirtualPhone::readingAt(-20, 10);
    Vec3 both = stick.tiltOver(tilted);
    EXPECT_NEAR(both.x, VirtualPhone::readingAt(20, 10).x, 1e-3f);
    EXPECT_NEAR(both.y, tilted.y, 1e-4f);
    frame(stick, {touch(PointerAction::Release, 650, 300, 1)});
    for (int i = 0; i < 120; ++i) frame(stick, {});
    EXPECT_NEAR(stick.tiltOver(level).x, 0, 1e-3f);
}
