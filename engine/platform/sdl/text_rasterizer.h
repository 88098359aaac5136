#pragma once
// Draws a string as white-on-clear RGBA pixels for the text cache. Each backend supplies its
// own: SDL_ttf on the desktop, a glyph atlas made at build time in the browser.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace updraft::render {

struct TextBitmap {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // tightly packed rows, top down
};

class TextRasterizer {
public:
    // Fonts are looked for in `fontsDir` first, then where the backend keeps them.
    explicit TextRasterizer(std::string fontsDir);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The face that draws `family` (e.g. "DejaVuSans"), bold or regular: a name that tells
    // faces apart in the cache; empty when there is none (logged once).
    const std::string& face(const std::string& family, bool bold);
    // Draws `text` in `face` (from `face()`), `pixelSize` high; lines after a '\n' are aligned
    // by `lineAlign` (0 left, 1 centre, 2 right). False (logged) when nothing could be drawn.
    [[nodiscard]] bool draw(const std::string& face, int pixelSize, const std::string& text,
                            int lineAlign, TextBitmap& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft::render
