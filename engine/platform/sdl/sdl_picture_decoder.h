#pragma once
// The picture decoder over SDL_image, used by both backends: it needs no window.
#include "engine/render/picture_decoder.h"

namespace updraft {

class SdlPictureDecoder : public PictureDecoder {
public:
    std::optional<Picture> decode(std::string_view bytes, std::string& error) const override;
};

}  // namespace updraft
