#pragma once
// Text drawn with SDL_ttf from the DejaVu fonts of the assets or the system.
#include <memory>
#include <string>

#include "engine/render/text_rasterizer.h"

namespace updraft {

class TtfTextRasterizer final : public render::TextRasterizer {
public:
    // Fonts are looked for in `fontsDir` first, then where the backend keeps them.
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
