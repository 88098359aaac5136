/*
 * Turns text into an RGBA bitmap from a built-in table of 5 x 7 bit patterns, without any font
 * library. A family name is first resolved by face, and the name it returns selects the path in
 * draw: the pixel font is painted here, any other name goes to the wrapped rasteriser if there is
 * one. Painting splits the text into rows, measures them to size the bitmap, then stamps each set
 * glyph bit as a square block, once for the shadow and once for the letter. The glyph table is
 * constant, and drawing changes nothing but the caller's bitmap.
 */
#include "engine/render/pixel_font_rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace updraft::render {
namespace {

// One table entry. The array length has to equal kGlyphHeight, because draw walks the rows through
// a bare pointer that carries no length.
struct Glyph {
    char ch;
    std::array<uint8_t, 7> rows;
};

// Copied from tools/art/pixel_font.py (a test holds the two alike).
constexpr Glyph kGlyphs[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {' ', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {'!', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},
    {'/', {0b00001, 0b00010, 0b00010, 0b00100, 0b01000, 0b01000, 0b10000}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
    {'=', {0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},
    {'&', {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
};

// In font pixels: the advance is the 5 columns plus 1 blank one, and successive text rows start 7
// + 4 = 11 apart.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6, kLineGap = 4;
// The art's drop shadow: navy, 70 % opaque, half a font pixel down and right.
constexpr uint8_t kShadow[4] = {16, 30, 56, 178};

// The lines of `text`, one byte a character (a UTF-8 sequence counts as one unknown one).
std::vector<std::string> lines(const std::string& text) {
    // Starts with one empty row, so the result is never empty: "" gives one row and "A\n" gives
    // two, the second empty. draw relies on this when it takes rows.size() - 1.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out.emplace_back();
        } else if (c >= 0x80) {
            // Skips the continuation bytes (binary 10xxxxxx) after the first byte, so a two-byte
            // letter adds one '?' to the width and not two.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            out.back() += '?';
        } else {
            out.back() += static_cast<char>(c);
        }
    }
    return out;
}

int lineWidth(const std::string& line, int unit) {
    // The last character's spacing column is dropped: 3 characters at unit 2 are (3 * 6 - 1) * 2 =
    // 34 pixels wide. An empty row has to be caught first, or it would come out as -unit.
    return line.empty() ? 0 : (static_cast<int>(line.size()) * kAdvance - 1) * unit;
}

}  // namespace

// A linear search that remembers the '?' entry in passing and goes on, since other characters
// follow it in the table. The table must keep its '?' entry: without it an unknown character would
// dereference null. The pointer returned stays valid for the whole run.
const uint8_t* PixelFontRasterizer::glyph(char ch) {
    char up = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    const Glyph* unknown = nullptr;
    for (const Glyph& g : kGlyphs) {
        if (g.ch == up) return g.rows.data();
        if (g.ch == '?') unknown = &g;
    }
    return unknown->rows.data();
}

int PixelFontRasterizer::unit(int pixelSize) {
    // lround takes halves away from zero, so size 14 gives 1, 15 gives 2 and 25 gives 3; zero and
    // negative sizes end at 1.
    return std::max(1, static_cast<int>(std::lround(pixelSize / 10.0)));
}

const std::string& PixelFontRasterizer::face(const std::string& family, bool bold) {
    // Static because the function returns a reference, which must outlive the call. Weight plays
    // no part for this family: bold and regular get the same name.
    static const std::string pixel = kPixelFontFamily;
    if (family == pixel) return pixel;
    return other_ ? other_->face(family, bold) : none_;
}

bool PixelFontRasterizer::draw(const std::string& face, int pixelSize, const std::string& text,
                               int lineAlign, TextBitmap& out) {
    if (face != kPixelFontFamily) return other_ && other_->draw(face, pixelSize, text, lineAlign, out);
    const int u = unit(pixelSize);
    // Half a font pixel in whole screen pixels: 1 for units 1 to 3, 2 for unit 4.
    const int shadow = std::max(1, u / 2);
    std::vector<std::string> rows = lines(text);
    int width = 0;
    for (const std::string& line : rows) width = std::max(width, lineWidth(line, u));
    const int lineHeight = kGlyphHeight * u, lineStep = (kGlyphHeight + kLineGap) * u;
    // The shadow adds its offset once to each dimension, while `width` stays the letters' own. Two
    // rows at unit 2 are 14 + 22 + 1 = 37 pixels high.
    out.width = width + shadow;
    out.height = lineHeight + lineStep * static_cast<int>(rows.size() - 1) + shadow;
    // Only text whose rows are all empty stops here, with the size already set but the pixels
    // untouched. A row of spaces has a width, so it gives a fully transparent bitmap and true.
    if (width == 0) return false;
    // Clears to transparent, which put depends on to tell unpainted pixels by their zero alpha.
    // The cast makes the product size_t, not int.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    auto put = [&](int x0, int y0, const uint8_t rgba[4]) {
        for (int y = y0; y < y0 + u; ++y)
            for (int x = x0; x < x0 + u; ++x) {
                // No bounds check: the bitmap's size, shadow margin included, is what keeps each
                // block inside it. Pixels are replaced, not blended, so the shadow keeps one even
                // alpha.
                uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
                // The letter covers its own shadow.
                if (rgba[3] == 255 || p[3] == 0) std::copy(rgba, rgba + 4, p);
            }
    };
    static const uint8_t white[4] = {255, 255, 255, 255};
    for (const uint8_t* colour : {kShadow, white}) {
        int offset = colour == kShadow ? shadow : 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string& line = rows[r];
            int w = lineWidth(line, u);
            // 1 centres, 2 aligns right and any other value aligns left. In a 34-pixel block a
            // 10-pixel row starts at 12 or 24.
            int x = lineAlign == 1 ? (width - w) / 2 : lineAlign == 2 ? width - w : 0;
            int y = static_cast<int>(r) * lineStep;
            for (char ch : line) {
                const uint8_t* g = glyph(ch);
                for (int gy = 0; gy < kGlyphHeight; ++gy)
                    for (int gx = 0; gx < kGlyphWidth; ++gx)
                        if (g[gy] & (1 << (kGlyphWidth - 1 - gx)))
                            put(x + gx * u + offset, y + gy * u + offset, colour);
                x += kAdvance * u;
            }
        }
    }
    return true;
}

}  // namespace updraft::render
