#pragma once
// Reads a picture file (PNG, JPEG, BMP) into RGBA pixels for the texture cache. Each backend
// supplies its own: SDL_image on the desktop, stb_image in the browser.
#include <cstdint>
#include <string>
#include <vector>

namespace updraft::render {

struct DecodedPicture {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // tightly packed rows, top down
};

// The pixels of the file at `path`; false with the reason in `error` when it cannot be read.
[[nodiscard]] bool decodePicture(const std::string& path, DecodedPicture& out, std::string& error);

}  // namespace updraft::render
