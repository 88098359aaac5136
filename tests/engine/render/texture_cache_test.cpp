// Which parts of a picture let nothing through, so the GUI draws them without blending.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/texture_cache.h"

using updraft::render::Texture;

TEST(Texture, OpaquePartsOfAPictureWithATransparentRim) {
    // 40 x 24 pixels, opaque but for a rim 3 pixels wide and one pixel at (30, 12).
    Texture t;
    t.width = 40;
    t.height = 24;
    t.opaque = false;
    std::vector<uint8_t> rgba(static_cast<size_t>(t.width) * t.height * 4, 255);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (x < 3 || y < 3 || x >= t.width - 3 || y >= t.height - 3 || (x == 30 && y == 12))
                rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] = 0;
    updraft::render::findOpaqueBlocks(t, rgba);
    struct Case {
        float x0, y0, x1, y1;
        bool opaque;
    } cases[] = {
        {8, 8, 23.5f, 15.5f, true},   // inside the blocks clear of the rim
        {8, 8, 24, 15.5f, false},     // reaches the block of the lone pixel
        {2, 8, 20, 15, false},        // on the rim
        {-50, -50, 100, 100, false},  // clamped to the picture: the whole of it
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.opaqueIn(c.x0, c.y0, c.x1, c.y1), c.opaque)
            << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1;
}

TEST(Texture, OpaqueOrUnknownPictures) {
    Texture opaque;
    opaque.width = opaque.height = 16;
    EXPECT_TRUE(opaque.opaqueIn(0, 0, 16, 16));
    Texture translucent = opaque;
    translucent.opaque = false;  // no blocks found: every part blends
    EXPECT_FALSE(translucent.opaqueIn(4, 4, 8, 8));
}
