#pragma once
// The game's own type face: the 5 x 7 pixel font of its pictures (tools/art/pixel_font.py), so
// the labels the GUI draws look like the captions drawn into the art. It draws the family
// kPixelFontFamily itself and hands every other family to the backend's rasteriser.
//
// A label of font size N (pixels) gets capitals 7 font pixels tall, each font pixel
// round(N / 10) screen pixels square (at least 1), with a one-pixel spacing column and a navy
// drop shadow as in the art; lower-case letters draw as capitals, unknown characters as '?'.
#include <memory>
#include <string>

#include "engine/render/text_rasterizer.h"

namespace updraft::render {

inline constexpr const char* kPixelFontFamily = "UpdraftPixel";

class PixelFontRasterizer final : public TextRasterizer {
public:
    // Families other than the pixel font go to `other` (may be null: they draw nothing).
    explicit PixelFontRasterizer(std::unique_ptr<TextRasterizer> other)
        : other_(std::move(other)) {}

    const std::string& face(const std::string& family, bool bold) override;
    [[nodiscard]] bool draw(const std::string& face, int pixelSize, const std::string& text,
                            int lineAlign, TextBitmap& out) override;

    // The rows of `ch`'s glyph, top first, each 5 bits with the leftmost pixel highest; '?'
    // for characters the font lacks.
    static const uint8_t* glyph(char ch);
    // Screen pixels per font pixel at `pixelSize`.
    static int unit(int pixelSize);

private:
    std::unique_ptr<TextRasterizer> other_;
    std::string none_;
};

}  // namespace updraft::render
