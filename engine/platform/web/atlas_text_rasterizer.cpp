// Text from the glyph atlas made at build time (tools/web/make_glyph_atlas.py): printable ASCII in
// DejaVu Sans, regular and bold, at one size, scaled to the size asked for with a box filter.
// Other characters draw as '?'.
#include "engine/platform/web/atlas_text_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/quoted_text.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/platform/web/stb_picture_decoder.h"

namespace updraft {

using render::TextBitmap;

namespace {

// Measures are in atlas pixels; draw multiplies them by its scale.
struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    float left = 0, top = 0;                  // from the pen and the line's top
    float advance = 0;
};

struct Face {
    float ascent = 0, descent = 0;
    std::map<int, Glyph> glyphs;  // by character code
};

}  // namespace

struct AtlasTextRasterizer::Impl {
    std::string dir;
    // Either flag ends the loading for good: load does its work once and later calls return the
    // same answer.
    bool loaded = false, failed = false;
    float size = 1;  // the atlas's pixels per em
    std::map<std::string, Face> faces;
    Picture atlas;
    // What face returns when there is no face to name; a member, because face hands out a
    // reference that must outlive the call.
    std::string none;

    bool load() {
        if (loaded || failed) return loaded;
        // Set before the work starts, so an early return leaves it set and the files are neither
        // read nor logged about again.
        failed = true;
        std::string text, bytes;
        bool read = readWholeFile(dir + "/glyphs.json", text);
        // With exceptions off, bad JSON comes back as a discarded value, which the check below
        // catches.
        Json json = Json::parse(text, nullptr, false);
        std::string error;
        std::optional<Picture> picture =
            readWholeFile(dir + "/glyphs.png", bytes) ? StbPictureDecoder().decode(bytes, error)
                                                      : std::nullopt;
        if (picture) atlas = std::move(*picture);
        // The order matters: indexing "faces" is valid only once the JSON is known to have parsed
        // and to contain it.
        if (!read || json.is_discarded() || !json.contains("faces") || !json["faces"].is_object() ||
            !picture) {
            logLine("renderer: no glyph atlas in " + safeQuote(dir, kLongQuoteBytes) + " " +
                    safeQuote(error, kLongQuoteBytes));
            return false;
        }
        // Read value by value: a wrong-typed one must not throw out of the renderer.
        auto number = [](const Json& j, const char* key, float fallback) {
            auto it = j.find(key);
            return it != j.end() && it->is_number() ? it->get<float>() : fallback;
        };
        size = number(json, "size", 1.0f);
        for (auto& [name, f] : json["faces"].items()) {
            if (!f.is_object()) continue;
            Face& face = faces[name];
            face.ascent = number(f, "ascent", 0.0f);
            face.descent = number(f, "descent", 0.0f);
            for (auto& entry : f["glyphs"].items()) {
                const Json& g = entry.value();
                // A glyph is x, y, width, height, left, top and advance. An entry of another shape
                // is skipped, so its character draws as '?'.
                if (!g.is_array() || g.size() != 7) continue;
                auto i = [&](int k) { return g[k].is_number() ? g[k].get<int>() : 0; };
                auto r = [&](int k) { return g[k].is_number() ? g[k].get<float>() : 0.0f; };
                // The key is the character code in decimal: "65" holds the glyph of 'A'.
                face.glyphs[std::atoi(entry.key().c_str())] = {i(0), i(1), i(2), i(3),
                                                               r(4), r(5), r(6)};
            }
        }
        loaded = true;
        failed = false;
        return true;
    }

    // Coverage 0..1 of the atlas over [x0, x1) x [y0, y1) (atlas pixels, fractional).
    float coverage(const Glyph& g, float x0, float y0, float x1, float y1) const {
        // Each atlas pixel counts by the share of it inside the box: from x0 = 1.5 to x1 = 3.5,
        // columns 1, 2 and 3 weigh 0.5, 1 and 0.5.
        float sum = 0, area = 0;
        for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
            float hy = std::min<float>(y + 1, y1) - std::max<float>(y, y0);
            // Rows outside the glyph add area but no ink, which fades the edges and keeps
            // neighbouring atlas glyphs from bleeding in.
            if (hy <= 0 || y < 0 || y >= g.height) {
                area += std::max(hy, 0.0f) * (x1 - x0);
                continue;
            }
            for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1));
                 ++x) {
                float wx = std::min<float>(x + 1, x1) - std::max<float>(x, x0);
                if (wx <= 0) continue;
                area += wx * hy;
                if (x < 0 || x >= g.width) continue;
                // Four bytes per pixel; the first one is taken as the ink.
                size_t at = (static_cast<size_t>(g.y + y) * atlas.width + g.x + x) * 4;
                sum += wx * hy * atlas.rgba[at] / 255.0f;
            }
        }
        return area > 0 ? sum / area : 0;
    }
};

AtlasTextRasterizer::AtlasTextRasterizer(std::string fontsDir) : impl_(std::make_unique<Impl>()) {
    impl_->dir = std::move(fontsDir);
}

AtlasTextRasterizer::~AtlasTextRasterizer() = default;

// An unknown family falls back to DejaVuSans in the same weight. The result refers to a key of
// `faces`, which stays put because nothing changes the map after load.
const std::string& AtlasTextRasterizer::face(const std::string& family, bool bold) {
    if (!impl_->load()) return impl_->none;
    std::string name =
        (family.empty() ? std::string("DejaVuSans") : family) + (bold ? "-Bold" : "");
    auto it = impl_->faces.find(name);
    if (it == impl_->faces.end()) it = impl_->faces.find(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    return it == impl_->faces.end() ? impl_->none : it->first;
}

// Measures every line first, then paints into a bitmap of that size. It doesn't load the atlas
// itself, so face must have been called before; until then no face is found and it returns false,
// leaving `out` untouched.
bool AtlasTextRasterizer::draw(const std::string& faceName, int pixelSize, const std::string& text,
                          int lineAlign, TextBitmap& out) {
    auto found = impl_->faces.find(faceName);
    if (found == impl_->faces.end() || pixelSize <= 0) return false;
    const Face& face = found->second;
    const float scale = pixelSize / impl_->size;
    auto glyphOf = [&](char c) -> const Glyph* {
        // Without the cast, a byte above 127 could turn negative. Lookup goes byte by byte, so a
        // two-byte UTF-8 character draws as two '?'.
        auto it = face.glyphs.find(static_cast<unsigned char>(c));
        if (it == face.glyphs.end()) it = face.glyphs.find('?');
        return it == face.glyphs.end() ? nullptr : &it->second;
    };

    std::vector<std::string> lines;
    std::stringstream split(text);
    // A newline at the very end adds no line, while one in the middle can leave an empty line that
    // still takes its height.
    for (std::string line; std::getline(split, line, '\n');) lines.push_back(line);
    if (lines.empty()) return false;
    std::vector<float> widths;
    for (const std::string& line : lines) {
        float w = 0;
        for (char c : line)
            if (const Glyph* g = glyphOf(c)) w += g->advance * scale;
        widths.push_back(w);
    }
    // Rounded up to whole pixels, so every line starts on a pixel row.
    const int lineHeight = static_cast<int>(std::ceil((face.ascent + face.descent) * scale));
    // At least 1, since text of empty lines alone measures 0 wide.
    out.width =
        std::max(1, static_cast<int>(std::ceil(*std::max_element(widths.begin(), widths.end()))));
    out.height = lineHeight * static_cast<int>(lines.size());
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);

    for (size_t l = 0; l < lines.size(); ++l) {
        // 1 centres and 2 aligns right: in a bitmap 100 wide, a line of 60 starts at 20 or at 40.
        float pen = lineAlign == 1   ? (out.width - widths[l]) / 2
                    : lineAlign == 2 ? out.width - widths[l]
                                     : 0;
        const float top = static_cast<float>(l * lineHeight);
        for (char c : lines[l]) {
            const Glyph* g = glyphOf(c);
            if (!g) continue;
            // The glyph's box on the bitmap, then each pixel it touches filtered from the atlas.
            float gx = pen + g->left * scale, gy = top + g->top * scale;
            // Clamped to the bitmap, so ink that overhangs its edge is cut off instead of written
            // out of bounds.
            int x0 = std::max(0, static_cast<int>(std::floor(gx)));
            int y0 = std::max(0, static_cast<int>(std::floor(gy)));
            int x1 = std::min(out.width, static_cast<int>(std::ceil(gx + g->width * scale)));
            int y1 = std::min(out.height, static_cast<int>(std::ceil(gy + g->height * scale)));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    // The pixel's square taken back to atlas pixels relative to the glyph: at
                    // scale 0.5 it spans 2 by 2 of them.
                    float a = impl_->coverage(*g, (x - gx) / scale, (y - gy) / scale,
                                              (x + 1 - gx) / scale, (y + 1 - gy) / scale);
                    uint8_t* px = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
                    // Glyph boxes can share pixels, so alpha adds up, capped because 200 + 100
                    // would wrap in a byte.
                    int alpha = std::min(255, px[3] + static_cast<int>(std::lround(a * 255)));
                    px[0] = px[1] = px[2] = 255;
                    px[3] = static_cast<uint8_t>(alpha);
                }
            }
            // The same step as in the measuring pass, which keeps the painted line as wide as the
            // alignment assumed.
            pen += g->advance * scale;
        }
    }
    return true;
}

}  // namespace updraft
