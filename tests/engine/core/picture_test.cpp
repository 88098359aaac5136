// Mipmap levels: each half the size of the one above (at least 1), each pixel the rounded mean
// of the four (or, at an odd edge, the clamped two or one) under it.
#include "engine/core/picture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace updraft {

namespace {

// A picture whose every channel of pixel (x, y) is `value(x, y)`.
template <class F>
Picture pictureOf(int w, int h, F value) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) p.rgba.push_back(static_cast<uint8_t>(value(x, y)));
    return p;
}

}  // namespace

TEST(Picture, MipmapLevelsHalveDownToOnePixel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1520,
         340,
         {{760, 170},
          {380, 85},
          {190, 42},
          {95, 21},
          {47, 10},
          {23, 5},
          {11, 2},
          {5, 1},
          {2, 1},
          {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<Picture> levels = mipmapLevels(pictureOf(c.w, c.h, [](int, int) { return 9; }));
        ASSERT_EQ(levels.size(), c.levels.size()) << c.w << " x " << c.h;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.levels[i].first);
            EXPECT_EQ(levels[i].height, c.levels[i].second);
            const size_t bytes = static_cast<size_t>(c.levels[i].first) * c.levels[i].second * 4;
            EXPECT_EQ(levels[i].rgba, std::vector<uint8_t>(bytes, 9));
        }
    }
}

TEST(Picture, AHalvedPixelIsTheRoundedMeanWithOddEdgesClamped) {
    // 3 x 2: the first pixel of the half averages columns 0-1; the odd third column is left
    // out at this size (the half is 1 x 1).
    Picture p = pictureOf(3, 2, [](int x, int y) { return x * 10 + y * 1; });
    Picture half = halved(p);
    ASSERT_EQ(half.width, 1);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], (0 + 10 + 1 + 11 + 2) / 4);  // 6
    // 1 x 3: one column, clamped to itself; the rows 0 and 1 make the one pixel.
    Picture tall = halved(pictureOf(1, 3, [](int, int y) { return y * 3; }));
    ASSERT_EQ(tall.height, 1);
    EXPECT_EQ(tall.rgba[0], (0 + 0 + 3 + 3 + 2) / 4);  // 2
}

}  // namespace updraft
