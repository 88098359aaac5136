#pragma once
// The desktop's text rasteriser: SDL_ttf over TrueType font files (the system's DejaVu fonts,
// unless the assets hold their own).
#include <memory>
#include <string>

#include "engine/render/text_rasterizer.h"

namespace updraft {

class TtfTextRasterizer final : public render::TextRasterizer {
public:
    // A face's font file (its fontFaceName, then ".ttf") is looked for in `fontsDir`, then in
    // the system's DejaVu folder; a family found in neither draws in kDefaultFontFamily.
    explicit TtfTextRasterizer(std::string fontsDir);
    ~TtfTextRasterizer() override;
    TtfTextRasterizer(const TtfTextRasterizer&) = delete;
    TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

    const std::string& face(const std::string& family, bool bold) override;
    [[nodiscard]] bool draw(const std::string& face, int pixelSize, const std::string& text,
                            int lineAlign, render::TextBitmap& out) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
