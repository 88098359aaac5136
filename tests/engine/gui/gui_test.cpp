/*
 * Checks the immediate-mode GUI: the order of its passes, when a button answers a click, how
 * window pixels map to canvas units, and what the draw list records. Each w.frame call runs a
 * probe's drawing code once per pass, that is layout, one pass per pointer event, then repaint. A
 * counter inside a draw callback therefore shows in how many passes a button answered true. The
 * table-driven tests build a new GuiWorld for each case so that no held button or pointer position
 * carries over.
 */
#include "engine/gui/gui.h"

#include <gtest/gtest.h>

#include "gui_test_world.h"

using namespace updraft;
using namespace updraft::guitest;

namespace {

// All the events of a case go into one frame.
struct PassCase {
    const char* what;
    std::vector<PointerEvent> events;
};

}  // namespace

TEST(GuiPasses, LayoutThenOnePerEventThenRepaintForEveryComponent) {
    const PassCase cases[] = {
        {"no event", {}},
        {"a press", {press(10, 10)}},
        {"a click", {press(10, 10), release(10, 10)}},
        {"three events", {press(10, 10), release(10, 10), press(500, 500)}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiWorld w;
        // Two probes show that every component gets the full sequence, not a share of the events.
        GuiProbe& first = w.probe("first");
        GuiProbe& second = w.probe("second");
        w.frame(c.events);
        // Built from the events: a click, being a press and a release, expects Layout, Event,
        // Event, Repaint.
        std::vector<GuiPass> expected{GuiPass::Layout};
        std::vector<PointerAction> actions;
        for (const PointerEvent& e : c.events) {
            expected.push_back(GuiPass::Event);
            actions.push_back(e.action);
        }
        expected.push_back(GuiPass::Repaint);
        EXPECT_EQ(first.passes, expected);
        EXPECT_EQ(second.passes, expected);
        EXPECT_EQ(first.eventActions, actions);
        // The next frame has its own passes and no events left over.
        w.frame();
        // A frame without events adds just two passes, layout and repaint, and leaves the recorded
        // actions as they were.
        EXPECT_EQ(first.passes.size(), expected.size() + 2);
        EXPECT_EQ(first.eventActions, actions);
    }
}

TEST(GuiPasses, RunAtTimeScaleZero) {
    GuiWorld w;
    GuiProbe& p = w.probe();
    // Stops game time but not the GUI, so that a paused game can still be operated.
    w.engine.setTimeScale(0);
    w.frame({press(150, 120), release(150, 120)});
    // Layout, press, release and repaint make four passes.
    EXPECT_EQ(p.passes.size(), 4u);
    EXPECT_EQ(p.clickPasses.size(), 1u);
    ASSERT_EQ(w.items().size(), 1u);
    EXPECT_EQ(w.engine.time(), 0);
}

namespace {

// The outer vector holds one entry per frame, and an empty entry is a frame without events. Only
// the exactly-one-pass test reads clickFrame; the no-click cases just fill it with 0.
struct ClickCase {
    const char* what;
    std::vector<std::vector<PointerEvent>> frames;
    size_t clickFrame;  // the frame whose passes hold the one click
};

}  // namespace

TEST(GuiButton, ClickAnswersTrueInExactlyOnePass) {
    const ClickCase cases[] = {
        {"press and release in one frame", {{press(150, 120), release(160, 130)}, {}, {}}, 0},
        {"press, held, release later", {{press(150, 120)}, {}, {release(290, 170)}, {}}, 2},
        {"after a stray release", {{release(150, 120)}, {press(150, 120), release(150, 120)}}, 1},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiWorld w;
        GuiProbe& p = w.probe();
        size_t passesBefore = 0;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            // Taken before the click frame runs, this is the index of that frame's layout pass.
            if (f == c.clickFrame) passesBefore = p.passes.size();
            w.frame(c.frames[f]);
        }
        // An assert, because the lines below index the first element.
        ASSERT_EQ(p.clickPasses.size(), 1u);
        // The pass of the release: layout, then the events of that frame in order.
        size_t releaseIndex = 0;
        for (size_t i = 0; i < c.frames[c.clickFrame].size(); ++i)
            if (c.frames[c.clickFrame][i].action == PointerAction::Release) releaseIndex = i;
        // The extra 1 skips the layout pass. In the second case frame 0 has three passes and frame
        // 1 has two, so passesBefore is 5, and the release, event 0 of frame 2, must answer in
        // pass 6. In the first case the release is event 1 of frame 0, which gives pass 2.
        EXPECT_EQ(p.clickPasses[0], passesBefore + 1 + releaseIndex);
        EXPECT_EQ(p.passes[p.clickPasses[0]], GuiPass::Event);
    }
}

// The last row checks that a release ends a press wherever it lands: B is pressed and let go at
// (50, 50), so the later release on A has no press to pair with.
TEST(GuiButton, NoClickUnlessPressAndReleaseLieOnTheSameButton) {
    // Button A at (100, 100, 200, 80), button B at (400, 100, 200, 80).
    const ClickCase cases[] = {
        {"press on A, release on B", {{press(150, 120), release(450, 120)}}, 0},
        {"press on A, release on B a frame later", {{press(150, 120)}, {release(450, 120)}}, 0},
        {"press outside, release on A", {{press(50, 50), release(150, 120)}}, 0},
        {"press on A, release outside", {{press(150, 120), release(50, 50)}}, 0},
        {"release on A with no press", {{release(150, 120)}}, 0},
        {"press on A, never released", {{press(150, 120)}, {}, {}}, 0},
        {"press on B, release outside, then release on A",
         {{press(450, 120)}, {release(50, 50)}, {release(150, 120)}},
         0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiWorld w;
        int clicksA = 0, clicksB = 0;
        GuiProbe& p = w.probe();
        // Both buttons are asked in every pass, so a true answer in any of them, layout and
        // repaint included, would be counted.
        p.draw = [&](Gui& gui, GuiProbe&) {
            if (gui.button({100, 100, 200, 80}, {.name = "a"})) ++clicksA;
            if (gui.button({400, 100, 200, 80}, {.name = "b"})) ++clicksB;
        };
        for (const auto& events : c.frames) w.frame(events);
        EXPECT_EQ(clicksA, 0);
        EXPECT_EQ(clicksB, 0);
    }
}

// The buttons overlap from x = 150 to 300 and the click is at 200. The lower one is asked first in
// each pass, yet it has to refuse because a button drawn later covers the point.
TEST(GuiButton, TheButtonDrawnLastTakesAPressOnBoth) {
    GuiWorld w;
    int under = 0, over = 0;
    GuiProbe& p = w.probe();
    p.draw = [&](Gui& gui, GuiProbe&) {
        if (gui.button({100, 100, 200, 80}, {.name = "under"})) ++under;
        if (gui.button({150, 100, 200, 80}, {.name = "over"})) ++over;
    };
    w.frame({press(200, 120), release(200, 120)});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
}

// Rect and name are the same for both, which leaves only the place in the drawing order to tell
// them apart. The later one wins, as with any overlap.
TEST(GuiButton, TwoAlikeButtonsAreToldApartByDrawingOrder) {
    GuiWorld w;
    int clicks[2] = {0, 0};
    GuiProbe& p = w.probe();
    p.draw = [&](Gui& gui, GuiProbe&) {
        for (int& c : clicks)
            if (gui.button({100, 100, 200, 80}, {.name = "same"})) ++c;
    };
    w.frame({press(150, 120), release(150, 120)});
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 1);
}

namespace {

// A window size and the scale expected from it on a 1280 x 800 canvas. The axes are independent:
// 1920 x 800 gives 1.5 across and 1 down.
struct TransformCase {
    const char* what;
    int width, height;
    float scaleX, scaleY;
};

}  // namespace

TEST(GuiTransform, AClickAtTheScaledWindowPixelHitsTheCanvasButton) {
    const TransformCase cases[] = {
        {"2560 x 1600", 2560, 1600, 2, 2},
        {"the canvas itself", 1280, 800, 1, 1},
        {"640 x 400", 640, 400, 0.5f, 0.5f},
        {"a wider window", 1920, 800, 1.5f, 1},
    };
    const Rect button{600, 300, 100, 50};
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiWorld w;
        w.screenWidth = c.width;
        w.screenHeight = c.height;
        int clicks = 0;
        GuiProbe& p = w.probe();
        // Turns off the probe's own canvas transform, so that the scale comes from the
        // setTransform call in the callback.
        p.canvasTransform = false;
        p.draw = [&](Gui& gui, GuiProbe&) {
            // The cast comes before the division; in whole numbers 1920 / 1280 would be 1 instead
            // of 1.5.
            gui.setTransform(static_cast<float>(gui.screenWidth()) / 1280,
                             static_cast<float>(gui.screenHeight()) / 800);
            EXPECT_FLOAT_EQ(gui.scaleX(), c.scaleX);
            EXPECT_FLOAT_EQ(gui.scaleY(), c.scaleY);
            if (gui.button(button, {.name = "b"})) ++clicks;
        };
        // Inside the button's far corner, in window pixels.
        float x = (button.x + 95) * c.scaleX, y = (button.y + 45) * c.scaleY;
        // At scale 2 this is (1390, 690), inside the button's window area of 1200 to 1400 by 600
        // to 700. At scale 0.5 it is (347.5, 172.5).
        w.frame({press(x, y), release(x, y)});
        EXPECT_EQ(clicks, 1);
        // The same point taken as canvas units misses unless the scale is 1.
        w.frame(
            {press(button.x + 95 + 1, button.y + 45 + 1), release(button.x + 96, button.y + 46)});
        // One pixel beyond the right edge, (695 + 5) * scale + 1, for example 1401 at scale 2.
        // This must miss at every scale.
        w.frame({press(x + 5 * c.scaleX + 1, y), release(x + 5 * c.scaleX + 1, y)});
        // With both scales at 1 the canvas point (696, 346) is also a window point on the button,
        // which makes a second click. At scale 2 it maps to (348, 173) and misses.
        EXPECT_EQ(clicks, c.scaleX == 1 && c.scaleY == 1 ? 2 : 1);
        // Drawn in canvas units, with the transform beside them.
        ASSERT_EQ(w.items().size(), 1u);
        EXPECT_EQ(w.items()[0].rect, button);
        EXPECT_FLOAT_EQ(w.gui.lastDrawList().scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(w.gui.lastDrawList().scaleY, c.scaleY);
    }
}

TEST(GuiTransform, EachComponentStartsInWindowPixelsAndItsItemsLandInCanvasUnits) {
    GuiWorld w;
    w.screenWidth = 2560;
    w.screenHeight = 1600;
    GuiProbe& setter = w.probe("setter");
    // Draws nothing, but leaves a scale of 3 behind that the next component must not inherit.
    setter.draw = [](Gui& gui, GuiProbe&) { gui.setTransform(3, 3); };
    GuiProbe& pixels = w.probe("pixels");
    pixels.canvasTransform = false;
    pixels.draw = [](Gui& gui, GuiProbe&) {
        EXPECT_FLOAT_EQ(gui.scaleX(), 1);
        GuiStyle style{.name = "px", .fontSize = 40};
        gui.label({200, 100, 400, 60}, "in pixels", style);
    };
    w.frame();
    ASSERT_EQ(w.items().size(), 1u);
    // The window is twice the canvas, so positions, sizes and the font size are all halved on
    // their way into the list.
    EXPECT_EQ(w.items()[0].rect, (Rect{100, 50, 200, 30}));
    EXPECT_EQ(w.items()[0].fontSize, 20);
}

TEST(GuiDrawList, RecordsOnlyTheRepaintPassInDrawingOrder) {
    GuiWorld w;
    GuiProbe& p = w.probe();
    p.draw = [](Gui& gui, GuiProbe&) {
        gui.drawTexture({0, 0, 1280, 800}, "sky.png");
        GuiStyle title{.name = "title",
                       .font = "DejaVuSans",
                       .fontSize = 48,
                       .bold = true,
                       .color = {1, 0.5f, 0, 1},
                       .align = TextAlign::MiddleCenter};
        gui.label({340, 40, 600, 80}, "Updraft", title);
        (void)gui.button({540, 600, 200, 80},
                         {.name = "play", .fontSize = 30, .normal = "play.png"}, "Play");
    };
    // Events add passes but no items.
    for (int f = 0; f < 3; ++f) w.frame({press(5, 5), release(5, 5)});
    // Three frames of four passes call the callback twelve times, but the list holds the three
    // items of a single repaint: each frame replaces the list of the one before.
    ASSERT_EQ(w.items().size(), 3u);
    const DrawItem& sky = w.items()[0];
    EXPECT_EQ(sky.kind, DrawKind::Texture);
    EXPECT_EQ(sky.name, "sky.png");
    // A texture has no style to name it, so its file serves as both name and picture. The button
    // below gets the two from separate style fields.
    EXPECT_EQ(sky.picture, "sky.png");
    EXPECT_EQ(sky.rect, (Rect{0, 0, 1280, 800}));
    const DrawItem& title = w.items()[1];
    EXPECT_EQ(title.kind, DrawKind::Label);
    EXPECT_EQ(title.name, "title");
    EXPECT_EQ(title.text, "Updraft");
    EXPECT_EQ(title.font, "DejaVuSans");
    EXPECT_EQ(title.fontSize, 48);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(title.align, TextAlign::MiddleCenter);
    EXPECT_FALSE(title.retained);
    const DrawItem& play = w.items()[2];
    EXPECT_EQ(play.kind, DrawKind::Button);
    EXPECT_EQ(play.name, "play");
    EXPECT_EQ(play.text, "Play");
    EXPECT_EQ(play.picture, "play.png");
    EXPECT_EQ(play.fontSize, 30);
}

namespace {

// The picture is the one expected in the repaint of the last frame.
struct StateCase {
    const char* what;
    std::vector<std::vector<PointerEvent>> frames;
    const char* picture;
};

}  // namespace

// After a release on the button the pointer still rests there, hence the hover picture. A press
// held into a frame without events keeps the pressed picture, so the state has to survive between
// frames.
TEST(GuiButton, IsDrawnWithThePictureOfItsState) {
    // The probe's button lies at (100, 100, 200, 80); a second one, "other", at (400, 100).
    const StateCase cases[] = {
        {"no pointer yet", {{}}, "btn.png"},
        {"held down on it", {{press(150, 120)}}, "btn_down.png"},
        {"held down on it, a frame later", {{press(150, 120)}, {}}, "btn_down.png"},
        {"released over it", {{press(150, 120), release(150, 120)}}, "btn_hover.png"},
        {"released elsewhere", {{press(150, 120), release(50, 50)}}, "btn.png"},
        {"held down on another button", {{press(450, 120)}}, "btn.png"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        GuiWorld w;
        GuiProbe& p = w.probe();
        // A custom callback replaces the probe's default button, so it draws that button itself
        // from the probe's rect and style, as item 0.
        p.draw = [](Gui& gui, GuiProbe& self) {
            (void)gui.button(self.buttonRect, self.style);
            (void)gui.button({400, 100, 200, 80}, {.name = "other"});
        };
        for (const auto& events : c.frames) w.frame(events);
        ASSERT_EQ(w.items().size(), 2u);
        EXPECT_EQ(w.items()[0].picture, c.picture);
    }
    // A state without a picture of its own shows the normal one.
    GuiStyle plain{.name = "plain", .normal = "plain.png"};
    // Only the normal picture is set, so hover and active fall back to it.
    for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Active})
        EXPECT_EQ(plain.picture(s), "plain.png");
}
