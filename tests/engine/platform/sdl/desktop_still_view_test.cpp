// A still frame (its scene, GUI and ads alike) is drawn once and then copied: the copy must show
// what drawing the frame anew shows, and a frame that changes must not keep the old picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engine/platform/sdl/window_test.h"

namespace fs = std::filesystem;

class DesktopStillView : public WindowTest {};

TEST_F(DesktopStillView, ACopiedStillViewShowsWhatDrawingItAnewShows) {
    struct Case {
        const char* what;
        const char* script;
    } cases[] = {
        {"the menu, still from its second frame", "load Menu\nframes 100\n"},
        {"the menu, then its mode select over the same view",
         "load Menu\nframes 100\nclick 634 551\nframes 5\n"},
        {"the menu, then a level flying", "load Menu\nframes 100\nset mode 2\nset innerLevel 1\n"
                                          "load GamePlay\nautopilot on\nframes 30\n"},
        {"a level paused, then flying again",
         "set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\nseconds 1\nback\n"
         "frames 40\nclick 641 324\nframes 5\n"},
        {"a level paused", "set mode 2\nset innerLevel 1\nload GamePlay\nseconds 1\nback\n"
                           "frames 40\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screenshot a(screenshotAfterScript(dir_, "copied", c.script)),
            b(screenshotAfterScript(dir_, "drawn", c.script, "--redraw-still"));
        ASSERT_TRUE(a.valid() && b.valid());
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        // The copy may be up to a second old for the drifting clouds, and a few edge pixels
        // fall the other way offscreen; a stale picture differs almost everywhere.
        int far = 0;
        long total = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                Pixel p = a.at(x, y), q = b.at(x, y);
                int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                far += d > 8 ? 1 : 0;
                total += d;
            }
        int pixels = a.width() * a.height();
        EXPECT_LT(far, pixels / 1000) << far << " pixels differ by more than 8";
        EXPECT_LT(static_cast<double>(total) / pixels, 0.1);
    }
}
