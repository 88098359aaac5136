// A picture's layout: nine-slice frames keep their corners and stretch their middles; fitted
// layers keep their shape, centred in their part; at the design's own shape every layer lands
// where the flat picture had it.
#include "engine/gui/picture_layout.h"

#include <gtest/gtest.h>

using namespace updraft;

namespace {

// A 100 x 40 button drawn at 2 sheet pixels a unit: its frame (margins 10) and its caption.
PictureLayout buttonLayout() {
    std::string error;
    auto l = parsePictureLayout(Json::parse(R"({"size": [100, 40], "layers": [
        {"fill": "slice", "source": [0, 0, 200, 80], "margins": [10, 10, 10, 10]},
        {"fill": "fit", "source": [0, 88, 200, 80]}]})"),
                                error);
    EXPECT_TRUE(l) << error;
    return l.value_or(PictureLayout{});
}

}  // namespace

TEST(PictureLayout, AtTheDesignShapeEveryPieceIsTheFlatPictures) {
    std::vector<PicturePiece> pieces;
    layoutPieces(buttonLayout(), {50, 20, 200, 80}, pieces);  // twice the design size
    ASSERT_EQ(pieces.size(), 10u);  // nine of the frame, one of the caption
    // The frame's pieces tile the rect; its corners are 20 px (10 units at scale 2).
    EXPECT_EQ(pieces[0].screen, (Rect{50, 20, 20, 20}));
    EXPECT_EQ(pieces[0].source, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(pieces[4].screen, (Rect{70, 40, 160, 40}));
    EXPECT_EQ(pieces[8].screen, (Rect{230, 80, 20, 20}));
    EXPECT_EQ(pieces[9].screen, (Rect{50, 20, 200, 80}));
    EXPECT_EQ(pieces[9].source, (Rect{0, 88, 200, 80}));
}

TEST(PictureLayout, OnAWiderScreenCornersKeepTheirShapeAndTheCaptionItsOwn) {
    std::vector<PicturePiece> pieces;
    // The rect is 3 x the design wide and 2 x high.
    layoutPieces(buttonLayout(), {0, 0, 300, 80}, pieces);
    ASSERT_EQ(pieces.size(), 10u);
    // Corners at the uniform scale 2: square.
    EXPECT_EQ(pieces[0].screen, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(pieces[2].screen, (Rect{280, 0, 20, 20}));
    // The middle takes the rest.
    EXPECT_EQ(pieces[4].screen, (Rect{20, 20, 260, 40}));
    // The caption at scale 2 (200 x 80), centred in the 300 x 80 rect.
    EXPECT_EQ(pieces[9].screen, (Rect{50, 0, 200, 80}));
}

TEST(PictureLayout, OnATallerScreenTheCaptionShrinksToTheNarrowerScale) {
    std::vector<PicturePiece> pieces;
    layoutPieces(buttonLayout(), {0, 0, 100, 80}, pieces);  // 1 x wide, 2 x high
    EXPECT_EQ(pieces[0].screen, (Rect{0, 0, 10, 10}));
    EXPECT_EQ(pieces[9].screen, (Rect{0, 20, 100, 40}));
}

TEST(PictureLayout, MarginsWiderThanTheRectShrinkTogether) {
    std::vector<PicturePiece> pieces;
    std::string error;
    auto l = parsePictureLayout(Json::parse(R"({"size": [100, 100], "layers": [
        {"fill": "slice", "source": [0, 0, 100, 100], "margins": [40, 40, 40, 40]}]})"),
                                error);
    ASSERT_TRUE(l) << error;
    layoutPieces(*l, {0, 0, 300, 40}, pieces);  // uniform scale 0.4: corners 16 x 16
    EXPECT_EQ(pieces.front().screen, (Rect{0, 0, 16, 16}));
    // Vertically 16 + 16 fit in 40: the middle row is 8 high.
    EXPECT_EQ(pieces[3].screen, (Rect{0, 16, 16, 8}));
}

TEST(PictureLayout, LayersInPartsFollowTheirPartsOfTheRect) {
    std::string error;
    // A HUD panel's number well: a frame of its own in the right half.
    auto l = parsePictureLayout(Json::parse(R"({"size": [200, 50], "layers": [
        {"fill": "slice", "source": [0, 0, 100, 50], "place": [100, 0, 100, 50],
         "margins": [5, 5, 5, 5]},
        {"fill": "fit", "source": [0, 58, 100, 50], "place": [0, 0, 100, 50]}]})"),
                                error);
    ASSERT_TRUE(l) << error;
    std::vector<PicturePiece> pieces;
    layoutPieces(*l, {0, 0, 400, 50}, pieces);  // 2 x wide, 1 x high
    EXPECT_EQ(pieces[0].screen, (Rect{200, 0, 5, 5}));
    EXPECT_EQ(pieces[8].screen, (Rect{395, 45, 5, 5}));
    EXPECT_EQ(pieces[9].screen, (Rect{50, 0, 100, 50}));  // centred in the left half
}

TEST(PictureLayout, AContainedCaptionGrowsOnlyAsFarAsItsPart) {
    std::string error;
    // A caption 100 x 20 in sheet pixels, in a part 100 x 25 of the design.
    auto l = parsePictureLayout(Json::parse(R"({"size": [200, 50], "layers": [
        {"fill": "contain", "source": [0, 0, 100, 20], "place": [0, 12, 100, 25]}]})"),
                                error);
    ASSERT_TRUE(l) << error;
    std::vector<PicturePiece> pieces;
    layoutPieces(*l, {0, 0, 200, 50}, pieces);  // the design size: as wide as its part
    EXPECT_EQ(pieces[0].screen, (Rect{0, 14.5f, 100, 20}));
    pieces.clear();
    layoutPieces(*l, {0, 0, 400, 50}, pieces);  // 2 x wide: as high as its part
    EXPECT_EQ(pieces[0].screen, (Rect{37.5f, 12, 125, 25}));
    pieces.clear();
    layoutPieces(*l, {0, 0, 100, 50}, pieces);  // half as wide: as wide as its part
    EXPECT_EQ(pieces[0].screen, (Rect{0, 19.5f, 50, 10}));
}

TEST(PictureLayout, ABadLayoutIsRefusedWithAReason) {
    for (const char* text :
         {R"({"layers": []})", R"({"size": [0, 10], "layers": []})",
          R"({"size": [10, 10], "layers": [{"fill": "tile", "source": [0, 0, 1, 1]}]})",
          R"({"size": [10, 10], "layers": [{"fill": "fit"}]})",
          R"({"size": [10, 10], "layers": [{"fill": "slice", "source": [0, 0, 1, 1]}]})"}) {
        std::string error;
        EXPECT_FALSE(parsePictureLayout(Json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
