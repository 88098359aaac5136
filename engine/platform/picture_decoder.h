#pragma once
// Decodes downloaded pictures (JPEG or PNG). The size is read from the header first and
// refused past kMaxPicturePixels, so a small file cannot demand a huge image.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/picture.h"

namespace updraft {

inline constexpr long kMaxPicturePixels = 2048L * 2048L;

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // The picture, or nothing with `error` set.
    [[nodiscard]] virtual std::optional<Picture> decode(std::string_view bytes,
                                                        std::string& error) const = 0;
};

struct PictureSize {
    int width = 0, height = 0;
};

// The size a PNG or JPEG header declares, or nothing for other or broken data.
std::optional<PictureSize> readPictureSize(std::string_view bytes);

// Whether a decoder may go on with `bytes`: a PNG or JPEG header within kMaxPicturePixels.
// Otherwise false with `error` set. Every decoder asks this before it decodes.
[[nodiscard]] bool checkPictureHeader(std::string_view bytes, std::string& error);

}  // namespace updraft
