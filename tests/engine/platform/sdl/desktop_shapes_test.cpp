// The game's screens on windows of other shapes than 16:10: the canvas is stretched to the
// window, but a round icon stays round (drawn at the smaller of the two scales), at 16:10 and
// at 2.2:1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/engine/platform/sdl/window_test.h"

namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The bounding box of the near-white pixels in the canvas rect (x, y, w, h) of `shot`.
Box whiteBox(const Screenshot& shot, float x, float y, float w, float h) {
    const float sx = shot.width() / 1280.0f, sy = shot.height() / 800.0f;
    Box b;
    for (int py = static_cast<int>(std::ceil(y * sy)); py < static_cast<int>((y + h) * sy); ++py)
        for (int px = static_cast<int>(std::ceil(x * sx)); px < static_cast<int>((x + w) * sx);
             ++px) {
            Pixel p = shot.at(px, py);
            if (p.r > 225 && p.g > 225 && p.b > 215) {
                b.x0 = std::min(b.x0, px);
                b.y0 = std::min(b.y0, py);
                b.x1 = std::max(b.x1, px);
                b.y1 = std::max(b.y1, py);
            }
        }
    return b;
}

}  // namespace

class DesktopShapes : public WindowTest {};

TEST_F(DesktopShapes, ARoundIconStaysRoundAtEveryWindowShape) {
    int heights[2] = {0, 0};
    const char* sizes[2] = {"1280x800", "2400x1080"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        std::string png = screenshotAfterScript(dir_, std::string("menu") + sizes[i],
                                                "load Menu\nframes 5\n",
                                                std::string("--window ") + sizes[i]);
        ASSERT_FALSE(png.empty());
        Screenshot shot(png);
        ASSERT_TRUE(shot.valid());
        // The options button's gear, the main menu's round icon, at (39, 545, 77, 61).
        Box gear = whiteBox(shot, 39, 545, 77, 61);
        ASSERT_GT(gear.width(), 10);
        EXPECT_NEAR(static_cast<double>(gear.width()) / gear.height(), 1.0, 0.05)
            << gear.width() << " x " << gear.height();
        heights[i] = gear.height();
    }
    // At 2400 x 1080 it is drawn at the smaller scale, the height's: 1080 / 800.
    EXPECT_NEAR(static_cast<double>(heights[1]) / heights[0], 1080.0 / 800.0, 0.1);
}
