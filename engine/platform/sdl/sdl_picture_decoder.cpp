/*
 * Decodes picture bytes held in memory into tightly packed RGBA rows. The data is checked before
 * SDL_image sees it, and the decoded size is checked against the same bytes before any pixels are
 * copied. Each failure returns nullopt with `error` set by the check or here.
 */
#include "engine/platform/sdl/sdl_picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace updraft {

std::optional<Picture> SdlPictureDecoder::decode(std::string_view bytes, std::string& error) const {
    if (!checkPictureData(bytes, error)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` over: SDL_image closes it, on failure as well.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("cannot decode the picture: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return std::nullopt;
    }
    // The header may lie about the size: a picture of another size is not the one declared.
    Picture out;
    out.width = rgba->w;
    out.height = rgba->h;
    if (!checkDecodedSize(bytes, out.width, out.height, error)) {
        SDL_FreeSurface(rgba);
        return std::nullopt;
    }
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Copied by rows because a surface's pitch may exceed width * 4: a picture 3 pixels wide takes
    // 12 bytes a row in `out`, whatever the pitch.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, out.width * 4);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace updraft
