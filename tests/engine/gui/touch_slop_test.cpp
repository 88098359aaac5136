// Touch slop: a finger that lands a little outside a button presses it when no other button
// is as near; mouse clicks stay exact.
#include <gtest/gtest.h>

#include "engine/gui/gui.h"
#include "gui_test_world.h"

using namespace updraft;
using namespace updraft::guitest;

namespace {

// Two buttons 20 canvas units apart: "left" (100..200) and "right" (220..320), both 100..180
// high; counts the clicks of each.
struct TwoButtons {
    GuiWorld w;
    GuiProbe* probe = nullptr;
    int left = 0, right = 0;
    TwoButtons() {
        probe = &w.probe();
        probe->draw = [this](Gui& gui, GuiProbe&) {
            if (gui.button({100, 100, 100, 80}, {.name = "left"})) ++left;
            if (gui.button({220, 100, 100, 80}, {.name = "right"})) ++right;
        };
    }
    void tap(float x, float y) { w.frame({touchDown(x, y), touchUp(x, y)}); }
    void click(float x, float y) { w.frame({press(x, y), release(x, y)}); }
};

}  // namespace

TEST(TouchSlop, IsThreeMillimetresAtTheScreensDensity) {
    // 3 mm is 18.9 dp (a dp is 1/160 inch).
    EXPECT_NEAR(Gui::touchSlopPixels(1), 18.9f, 0.05f);
    EXPECT_NEAR(Gui::touchSlopPixels(2.625f), 49.6f, 0.1f);
}

TEST(TouchSlop, AFingerJustOutsideAButtonPressesIt) {
    TwoButtons b;
    b.tap(150, 190);  // 10 px under "left", 18.9 px of slop
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 0);
    b.tap(90, 140);  // 10 px left of it
    EXPECT_EQ(b.left, 2);
}

TEST(TouchSlop, AFingerBeyondTheSlopPressesNothing) {
    TwoButtons b;
    b.tap(150, 200);  // 20 px under
    b.tap(150, 60);   // 40 px over
    EXPECT_EQ(b.left + b.right, 0);
}

TEST(TouchSlop, AFingerAsNearToTwoButtonsPressesNeither) {
    TwoButtons b;
    b.tap(210, 140);  // 10 px from each
    EXPECT_EQ(b.left + b.right, 0);
    // On a button it is that button's, however near the other lies.
    b.tap(205, 140);
    EXPECT_EQ(b.left + b.right, 0);
    b.tap(198, 140);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 0);
}

TEST(TouchSlop, MouseClicksStayExact) {
    TwoButtons b;
    b.click(150, 190);
    b.click(90, 140);
    EXPECT_EQ(b.left, 0);
    b.click(150, 179);
    EXPECT_EQ(b.left, 1);
}

TEST(TouchSlop, GrowsWithTheDensityAndWorksUnderTheCanvasTransform) {
    TwoButtons b;
    b.w.screenWidth = 2402;  // a 915 x 412 CSS-pixel phone at 2.625
    b.w.screenHeight = 1082;
    b.w.density = 2.625f;
    b.probe->canvasTransform = true;
    // "left" spans x 187.7..375.3, y 135.3..243.5 in pixels; 40 px under it lies in the slop
    // of 49.6 px.
    b.tap(280, 283);
    EXPECT_EQ(b.left, 1);
    b.tap(280, 300);
    EXPECT_EQ(b.left, 1);
}

TEST(TouchSlop, AFingerThatSlidesOffWithinTheSlopStillCompletesItsClick) {
    TwoButtons b;
    b.w.frame({touchDown(150, 140)});
    b.w.frame({touchUp(150, 195)});
    EXPECT_EQ(b.left, 1);
    // A mouse released beside the button does not.
    b.w.frame({press(150, 140)});
    b.w.frame({release(150, 185)});
    EXPECT_EQ(b.left, 1);
}
