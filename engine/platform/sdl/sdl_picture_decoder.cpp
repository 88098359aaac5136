#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/platform/sdl/picture_decoder.h"

namespace updraft::render {

bool decodePicture(const std::string& path, DecodedPicture& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    // Rows of the converted surface may be padded: copy them tight.
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace updraft::render
