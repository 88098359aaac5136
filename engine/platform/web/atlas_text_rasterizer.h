#pragma once
// The browser's text rasteriser: a glyph atlas made at build time (tools/web/make_glyph_atlas.py)
// holds printable ASCII in kDefaultFontFamily, regular and bold, at one size; text is scaled to
// the size asked for with a box filter. Other families draw in kDefaultFontFamily, other
// characters as '?'.
#include <memory>
#include <string>

#include "engine/render/text_rasterizer.h"

namespace updraft {

class AtlasTextRasterizer final : public render::TextRasterizer {
public:
    // The atlas is read from `fontsDir` (glyphs.json and glyphs.png) when a face is first
    // asked for; without it no text is drawn (logged once).
    explicit AtlasTextRasterizer(std::string fontsDir);
    ~AtlasTextRasterizer() override;
    AtlasTextRasterizer(const AtlasTextRasterizer&) = delete;
    AtlasTextRasterizer& operator=(const AtlasTextRasterizer&) = delete;

    const std::string& face(const std::string& family, bool bold) override;
    [[nodiscard]] bool draw(const std::string& face, int pixelSize, const std::string& text,
                            int lineAlign, render::TextBitmap& out) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
