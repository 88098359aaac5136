/*
 * Decodes PNG or JPEG bytes from memory into RGBA, checking the data before stb_image reads it and
 * the dimensions before the pixels are copied.
 */
#include "engine/platform/web/stb_picture_decoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace updraft {

std::optional<Picture> StbPictureDecoder::decode(std::string_view bytes, std::string& error) const {
    if (!checkPictureData(bytes, error)) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, so a 2 x 3 picture always gives 24
    // bytes to copy below.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("cannot decode the picture: ") + stbi_failure_reason();
        return std::nullopt;
    }
    if (!checkDecodedSize(bytes, w, h, error)) {
        // The buffer belongs to stb_image and has to be freed on this path as well.
        stbi_image_free(pixels);
        return std::nullopt;
    }
    Picture out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace updraft
