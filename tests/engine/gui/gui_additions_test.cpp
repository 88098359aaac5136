// A screen's additions to an item (a picture after it, a label's columns) ride on that item in
// canvas units, so the draw list keeps its items as they were.
#include <gtest/gtest.h>

#include "engine/gui/gui.h"
#include "gui_test_world.h"

using namespace updraft;
using namespace updraft::guitest;

TEST(GuiAdditions, RideOnTheLastItemInCanvasUnits) {
    GuiWorld w;
    w.screenWidth = 2560;  // twice the canvas
    w.screenHeight = 1600;
    GuiProbe& p = w.probe();
    p.canvasTransform = false;  // drawn in window pixels
    p.draw = [](Gui& gui, GuiProbe&) {
        gui.extraPicture({0, 0, 10, 10}, "nothing_yet.png");  // no item yet: ignored
        gui.label({200, 100, 800, 40}, "1.   1100   LANDED", {.name = "entry"});
        gui.columns({0, 140, 460});
        gui.drawTexture({60, 40, 470, 132}, "panel.png");
        gui.extraPicture({494, 12, 60, 60}, "badge.png");
    };
    w.frame();
    ASSERT_EQ(w.items().size(), 2u);
    const DrawItem& label = w.items()[0];
    EXPECT_EQ(label.text, "1.   1100   LANDED");
    EXPECT_EQ(label.rect, (Rect{100, 50, 400, 20}));
    EXPECT_EQ(label.columns, (std::vector<float>{0, 70, 230}));
    EXPECT_TRUE(label.extra.empty());
    const DrawItem& panel = w.items()[1];
    EXPECT_EQ(panel.name, "panel.png");
    EXPECT_EQ(panel.extra, "badge.png");
    EXPECT_EQ(panel.extraRect, (Rect{247, 6, 30, 30}));
    // A repaint that draws the item without them has none (the list reuses its items).
    p.draw = [](Gui& gui, GuiProbe&) { gui.drawTexture({60, 40, 470, 132}, "panel.png"); };
    w.frame();
    ASSERT_EQ(w.items().size(), 1u);
    EXPECT_TRUE(w.items()[0].extra.empty());
    EXPECT_TRUE(w.items()[0].columns.empty());
}
