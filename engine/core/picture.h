#pragma once
// A decoded picture: tightly packed RGBA rows, top row first.
#include <cstdint>
#include <vector>

namespace updraft {

struct Picture {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace updraft
