#pragma once
// How a screen picture fills its rectangle on a screen of any shape, so that nothing looks
// stretched at 19.5:9 or 4:3 while every rectangle stays where the screens put it.
//
// A picture with a layout (NAME.layout.json beside NAME.png, written by the art generators) is
// a sheet of layers, each a region of the sheet that fills one part of the rectangle:
//   - "slice": a nine-slice frame: its corners keep their shape at the uniform scale, its
//     edges and middle stretch to the part;
//   - "fit": drawn at the uniform scale, centred in its part (icons, captions);
//   - "contain": drawn as large as its part holds it at its source's shape, centred: a caption
//     whose part is taller than it grows where the screen is wider than the design;
//   - "stretch": stretched to its part (plain fills and gradients).
// The uniform scale is the smaller of the two axis scales from the picture's design size to
// the rectangle's pixels; where those two are equal (a 16:10 screen, the design size drawn)
// every layer lands exactly where the flat picture had it. A picture without a layout is
// stretched whole, as before.
//
//   {"size": [w, h],                      design units (the canvas units the art was drawn in)
//    "layers": [{"fill": "slice", "source": [x, y, w, h],   sheet pixels
//                "place": [x, y, w, h],                    design units; default the whole
//                "margins": [left, top, right, bottom]},   design units; slice only
//               {"fill": "fit", "source": [...], "place": [...]}]}
#include <optional>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/gui/draw_list.h"

namespace updraft {

struct PictureLayer {
    enum class Fill { Stretch, Slice, Fit, Contain };
    Fill fill = Fill::Stretch;
    Rect source;  // sheet pixels
    Rect place;   // design units, in the picture's own (0, 0, width, height)
    float left = 0, top = 0, right = 0, bottom = 0;  // slice margins, design units
};

struct PictureLayout {
    float width = 1, height = 1;  // design units
    std::vector<PictureLayer> layers;
};

// The layout in `json`, or nothing with `error` set.
[[nodiscard]] std::optional<PictureLayout> parsePictureLayout(const Json& json,
                                                              std::string& error);

// A part of a picture on the screen: `screen` in pixels, `source` in sheet pixels.
struct PicturePiece {
    Rect screen;
    Rect source;
};

// Appends to `out` the pieces that fill `screen` (pixels) with `layout`, in drawing order.
void layoutPieces(const PictureLayout& layout, Rect screen, std::vector<PicturePiece>& out);

}  // namespace updraft
