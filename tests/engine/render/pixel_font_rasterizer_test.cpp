// The game's pixel font in the GUI's text: the same glyphs as the pictures' captions
// (tools/art/pixel_font.py), at whole screen pixels a font pixel, with the art's drop shadow.
#include "engine/render/pixel_font_rasterizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace updraft::render;

TEST(PixelFont, HasTheGlyphsOfTheArtGenerators) {
    std::ifstream file(std::string(UPDRAFT_SOURCE_DIR) + "/tools/art/pixel_font.py");
    std::stringstream text;
    text << file.rdbuf();
    // Lines like:    "A": ["01110", "10001", ...],   (read by hand: GCC 12 warns falsely
    // inside std::regex under the sanitizers)
    std::string line;
    int glyphs = 0;
    while (std::getline(text, line)) {
        size_t open = line.find_first_not_of(' ');
        size_t colon = line.find("\": [");
        if (open == std::string::npos || line[open] != '"' || colon == std::string::npos) continue;
        char ch = line[colon - 1];  // the glyph's character ("\"" ends in the quote)
        std::vector<std::string> rows;
        for (size_t at = line.find('"', colon + 3); at != std::string::npos && rows.size() < 7;
             at = line.find('"', at + 7))
            rows.push_back(line.substr(at + 1, 5));
        if (rows.size() != 7 || rows[0].find_first_not_of("01") != std::string::npos) continue;
        const uint8_t* g = PixelFontRasterizer::glyph(ch);
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(g[row], std::stoi(rows[row], nullptr, 2)) << "'" << ch << "' row " << row;
        ++glyphs;
    }
    EXPECT_GE(glyphs, 50);  // all but the space, written another way
    // Lower case draws as capitals, the unknown as '?'.
    EXPECT_EQ(PixelFontRasterizer::glyph('a'), PixelFontRasterizer::glyph('A'));
    EXPECT_EQ(PixelFontRasterizer::glyph('~'), PixelFontRasterizer::glyph('?'));
}

TEST(PixelFont, DrawsItsOwnFamilyInWholePixelsWithAShadow) {
    PixelFontRasterizer font(nullptr);
    const std::string& face = font.face(kPixelFontFamily, true);
    ASSERT_EQ(face, kPixelFontFamily);
    TextBitmap bitmap;
    ASSERT_TRUE(font.draw(face, 30, "HI", 0, bitmap));
    // Font pixels of 3: two letters 6 apart, 5 wide, 7 high, and the shadow's 1 pixel.
    EXPECT_EQ(bitmap.width, (2 * 6 - 1) * 3 + 1);
    EXPECT_EQ(bitmap.height, 7 * 3 + 1);
    auto at = [&](int x, int y) { return &bitmap.rgba[(y * bitmap.width + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 255);  // H's top left
    EXPECT_EQ(at(0, 0)[0], 255);
    EXPECT_EQ(at(3, 0)[3], 0);     // between H's strokes
    EXPECT_EQ(at(3, 1)[3], 178);   // the shadow of the stroke beside it
    EXPECT_LT(at(3, 1)[0], 60);    // dark, so a tint leaves it dark
    // Two lines, the second centred.
    ASSERT_TRUE(font.draw(face, 10, "ABC\nA", 1, bitmap));
    EXPECT_EQ(bitmap.width, 17 + 1);
    EXPECT_EQ(bitmap.height, 7 + 11 + 1);
    EXPECT_EQ(bitmap.rgba[((11 + 3) * bitmap.width + 6) * 4 + 3], 255);  // the second A's bar
}

TEST(PixelFont, HandsOtherFamiliesToTheBackend) {
    PixelFontRasterizer font(nullptr);
    EXPECT_TRUE(font.face("DejaVuSans", true).empty());
    EXPECT_EQ(PixelFontRasterizer::unit(34), 3);
    EXPECT_EQ(PixelFontRasterizer::unit(4), 1);
}
