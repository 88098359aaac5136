#pragma once
// The browser build's picture decoder: stb_image, which needs nothing from the page.
#include "engine/render/picture_decoder.h"

namespace updraft {

class StbPictureDecoder : public PictureDecoder {
public:
    std::optional<Picture> decode(std::string_view bytes, std::string& error) const override;
};

}  // namespace updraft
