#pragma once
// A decoded picture: tightly packed RGBA rows, top row first.
#include <cstdint>
#include <vector>

namespace updraft {

struct Picture {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// The next level of a mipmap chain: half the size each way (at least 1), each pixel the
// rounded mean of (up to) four, odd edges clamped.
Picture halved(const Picture& picture);

// Every level below `picture` down to 1 x 1, largest first.
std::vector<Picture> mipmapLevels(const Picture& picture);

}  // namespace updraft
