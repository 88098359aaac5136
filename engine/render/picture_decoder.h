#pragma once
// Decodes downloaded pictures (JPEG or PNG). The size is read from the header first and
// refused past kMaxPicturePixels, so a small file cannot demand a huge image; a picture is
// whole or it is a failure.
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

// Whether a decoder may go on with `bytes`: a whole PNG or JPEG within kMaxPicturePixels,
// every segment or chunk there up to its end marker, with picture data (a JPEG's scan, a PNG's
// IDAT). Otherwise false with `error` set: a decoder would only warn of a cut or empty picture
// and show it half or blank. Every decoder asks this before it decodes.
[[nodiscard]] bool checkPictureData(std::string_view bytes, std::string& error);

// Whether the decoded size is the one the header declared; otherwise false with `error` set.
[[nodiscard]] bool checkDecodedSize(std::string_view bytes, int width, int height,
                                    std::string& error);

}  // namespace updraft
