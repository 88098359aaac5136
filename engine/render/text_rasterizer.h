#pragma once
// Draws a string as RGBA pixels for the text cache. Each backend supplies its own (SDL_ttf on
// the desktop, a glyph atlas made at build time in the browser), drawing white on clear; the
// renderer puts the game's pixel font in front of it (pixel_font_rasterizer.h).
#include <cstdint>
#include <string>
#include <vector>

namespace updraft::render {

// The family a label without one is drawn in, and the one drawn for a family a backend lacks.
inline constexpr const char* kDefaultFontFamily = "DejaVuSans";

// The name of `family`'s face (kDefaultFontFamily when empty), bold or regular: the font
// file's name without ".ttf", e.g. "DejaVuSans-Bold".
inline std::string fontFaceName(const std::string& family, bool bold) {
    return (family.empty() ? std::string(kDefaultFontFamily) : family) + (bold ? "-Bold" : "");
}

struct TextBitmap {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // tightly packed rows, top down
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;

    // The face that draws `family` (e.g. "DejaVuSans"), bold or regular: a name that tells
    // faces apart in the cache; empty when there is none (logged once).
    virtual const std::string& face(const std::string& family, bool bold) = 0;
    // Draws `text` in `face` (from `face()`), `pixelSize` high; lines after a '\n' are aligned
    // by `lineAlign` (0 left, 1 centre, 2 right). False (logged) when nothing could be drawn.
    [[nodiscard]] virtual bool draw(const std::string& face, int pixelSize,
                                    const std::string& text, int lineAlign, TextBitmap& out) = 0;
};

}  // namespace updraft::render
