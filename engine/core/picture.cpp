/*
 * Shrinks a picture with a 2 x 2 box filter and repeats that step until one pixel is left, each
 * level made from the one before it, not from the full picture.
 */
#include "engine/core/picture.h"

#include <algorithm>
#include <utility>

namespace updraft {

Picture halved(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    const uint8_t* src = picture.rgba.data();
    Picture out;
    out.width = std::max(w / 2, 1);
    out.height = std::max(h / 2, 1);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // On a side of 1 both samples land on index 0, so that row counts twice and the divisor
        // stays 4.
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < out.width; ++x) {
            int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                int sum = src[(y0 * w + x0) * 4 + c] + src[(y0 * w + x1) * 4 + c] +
                          src[(y1 * w + x0) * 4 + c] + src[(y1 * w + x1) * 4 + c];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, and the largest, 1020, gives
                // 255.
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

std::vector<Picture> mipmapLevels(const Picture& picture) {
    std::vector<Picture> levels;
    for (const Picture* last = &picture; last->width > 1 || last->height > 1;
         last = &levels.back()) {
        Picture next = halved(*last);
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace updraft
