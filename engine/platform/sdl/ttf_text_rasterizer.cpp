/*
 * Renders strings to packed white RGBA pixels with SDL_ttf. `face()` turns a family and weight
 * into a font file path, which `draw()` then opens at the wanted size, renders, converts and
 * copies out. Both steps cache their results in `Impl`, which closes the fonts when it goes, so
 * SDL_ttf has to be initialised before the first draw and still be so at destruction.
 */
#include "engine/platform/sdl/ttf_text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

using render::TextBitmap;

namespace {
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";
}  // namespace

struct TtfTextRasterizer::Impl {
    std::string fontsDir;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;  // file and pixel size
    std::map<std::string, std::string> files;  // family and weight to file ("" missing)

    ~Impl() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
    }

    TTF_Font* open(const std::string& file, int pixelSize) {
        auto key = std::pair{file, pixelSize};
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font)
            logLine("renderer: cannot open font " + safeQuote(file) + ": " +
                    safeQuote(TTF_GetError()));
        // A failed open is kept as null, so the same file and size is neither tried nor logged
        // again.
        fonts[key] = font;
        return font;
    }
};

TtfTextRasterizer::TtfTextRasterizer(std::string fontsDir) : impl_(std::make_unique<Impl>()) {
    impl_->fontsDir = std::move(fontsDir);
}

TtfTextRasterizer::~TtfTextRasterizer() = default;

const std::string& TtfTextRasterizer::face(const std::string& family, bool bold) {
    namespace fs = std::filesystem;
    std::string name = render::fontFaceName(family, bold);
    auto known = impl_->files.find(name);
    if (known != impl_->files.end()) return known->second;
    std::string found;
    std::string fallback = render::fontFaceName("", bold);
    // `fontsDir` comes first, so a font there wins over the system's; the fallback face is looked
    // for only in the system folder.
    for (const std::string& candidate :
         {impl_->fontsDir + "/" + name + ".ttf", std::string(kSystemFonts) + "/" + name + ".ttf",
          std::string(kSystemFonts) + "/" + fallback + ".ttf"}) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        logLine("renderer: no font file for " + safeQuote(name) + " (install fonts-dejavu-core)");
    } else if (found.find(name + ".ttf") == std::string::npos) {
        logLine("renderer: no font " + safeQuote(name) + "; using " + safeQuote(found));
    }
    // An empty result is stored too, so a missing font is searched for and logged once. Map nodes
    // stay put on insertion, so the returned reference survives later calls.
    return impl_->files.emplace(name, found).first->second;
}

bool TtfTextRasterizer::draw(const std::string& face, int pixelSize, const std::string& text,
                             int lineAlign, TextBitmap& out) {
    TTF_Font* ttf = face.empty() ? nullptr : impl_->open(face, pixelSize);
    if (!ttf) return false;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* drawn = nullptr;
    // Only the wrapped call breaks lines; its width of 0 makes it break at '\n' alone.
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(ttf, lineAlign == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                     : lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_LEFT);
        drawn = TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), white, 0);
    } else {
        drawn = TTF_RenderUTF8_Blended(ttf, text.c_str(), white);
    }
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, the byte order `out`
    // needs.
    SDL_Surface* rgba =
        drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (drawn) SDL_FreeSurface(drawn);
    if (!rgba) {
        logLine(std::string("renderer: cannot draw text: ") + TTF_GetError());
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // SDL may pad its rows (pitch above width * 4) while `out` is packed, so each row is copied by
    // itself: 12 bytes for a width of 3.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, out.width * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace updraft
