#pragma once
// Text drawn from the glyph atlas made at build time.
#include <memory>
#include <string>

#include "engine/render/text_rasterizer.h"

namespace updraft {

class AtlasTextRasterizer final : public render::TextRasterizer {
public:
    // Fonts are looked for in `fontsDir` first, then where the backend keeps them.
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
