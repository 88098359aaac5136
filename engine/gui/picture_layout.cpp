/*
 * Reads a picture's layout from JSON, then places its layers in a screen rect as pairs of a screen
 * rect and the sheet rect that fills it. parsePictureLayout accepts only a design width and height
 * above 0, which layoutPieces relies on when it divides by them. A layer's place stretches with
 * the screen rect on each axis, while fitted pictures and slice margins use the smaller of the two
 * scales. Pieces come out in the order of the layers.
 */
#include "engine/gui/picture_layout.h"

#include <algorithm>

namespace updraft {
namespace {

bool readRect(const Json& in, Rect& out) {
    if (!in.is_array() || in.size() != 4) return false;
    for (const Json& v : in)
        if (!v.is_number()) return false;
    // Written before the sign check, so a rect with a negative w or h returns false with `out`
    // already changed; the callers then give up the whole layout.
    out = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in[3].get<float>()};
    return out.w >= 0 && out.h >= 0;
}

// Cuts [a, b) of the screen and [s, t) of the sheet at the two margins (screen pixels
// `m0`, `m1`; sheet pixels `n0`, `n1`): three spans each.
struct Spans {
    // Four edges in ascending order; span i runs from edge i to edge i + 1.
    float screen[4], source[4];
};
Spans cut(float a, float b, float s, float t, float m0, float m1, float n0, float n1) {
    // Margins wider than the part shrink together, so corners never overlap.
    float room = b - a;
    // Margins of 30 and 50 in a part 40 wide give k = 0.5 and become 15 and 25, leaving an empty
    // middle span. The second test keeps k from dividing by 0.
    if (m0 + m1 > room && m0 + m1 > 0) {
        float k = room / (m0 + m1);
        m0 *= k;
        m1 *= k;
    }
    // The sheet margins are not shrunk with the screen ones, so a small part still shows whole
    // corners, squeezed.
    return {{a, a + m0, b - m1, b}, {s, s + n0, t - n1, t}};
}

}  // namespace

std::optional<PictureLayout> parsePictureLayout(const Json& json, std::string& error) {
    PictureLayout out;
    // Anything but an object leaves this null and ends in the error below, so the later lookups in
    // `json` work on an object.
    const Json* size = json.is_object() && json.contains("size") ? &json["size"] : nullptr;
    if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() ||
        !(*size)[1].is_number() || (*size)[0].get<float>() <= 0 || (*size)[1].get<float>() <= 0)
        return error = "expected \"size\": [width, height] above 0", std::nullopt;
    out.width = (*size)[0].get<float>();
    out.height = (*size)[1].get<float>();
    if (!json.contains("layers") || !json["layers"].is_array())
        return error = "expected \"layers\": [...]", std::nullopt;
    for (const Json& l : json["layers"]) {
        PictureLayer layer;
        // A layer that is not an object gets an empty fill and is turned down by the final else,
        // before its other keys are read.
        std::string fill = l.is_object() ? l.value("fill", "") : "";
        if (fill == "slice") {
            layer.fill = PictureLayer::Fill::Slice;
        } else if (fill == "fit") {
            layer.fill = PictureLayer::Fill::Fit;
        } else if (fill == "contain") {
            layer.fill = PictureLayer::Fill::Contain;
        } else if (fill == "stretch") {
            layer.fill = PictureLayer::Fill::Stretch;
        } else {
            return error = "a layer's \"fill\" is one of slice, fit, contain, stretch", std::nullopt;
        }
        if (!l.contains("source") || !readRect(l["source"], layer.source))
            return error = "a layer needs \"source\": [x, y, w, h] in sheet pixels", std::nullopt;
        // Without a "place" the layer covers the whole design area.
        layer.place = {0, 0, out.width, out.height};
        if (l.contains("place") && !readRect(l["place"], layer.place))
            return error = "a layer's \"place\" is [x, y, w, h] in design units", std::nullopt;
        if (layer.fill == PictureLayer::Fill::Slice) {
            Rect m;
            if (!l.contains("margins") || !readRect(l["margins"], m))
                return error = "a slice layer needs \"margins\": [left, top, right, bottom]",
                       std::nullopt;
            // readRect serves here as a reader of four numbers: its w and h slots carry the right
            // and bottom margins.
            layer.left = m.x;
            layer.top = m.y;
            layer.right = m.w;
            layer.bottom = m.h;
        }
        out.layers.push_back(layer);
    }
    return out;
}

// Appends to `out` without clearing it. A 200 x 100 layout in a 600 x 200 screen rect has ax = 3,
// ay = 2 and u = 2.
void layoutPieces(const PictureLayout& layout, Rect screen, std::vector<PicturePiece>& out) {
    const float ax = screen.w / layout.width, ay = screen.h / layout.height;
    const float u = std::min(ax, ay);  // the uniform scale
    for (const PictureLayer& l : layout.layers) {
        Rect part{screen.x + l.place.x * ax, screen.y + l.place.y * ay, l.place.w * ax,
                  l.place.h * ay};
        if (l.fill == PictureLayer::Fill::Stretch) {
            out.push_back({part, l.source});
        } else if (l.fill == PictureLayer::Fill::Fit) {
            // The size comes from the place, not the source: with those scales a 50 x 50 place
            // spans 150 x 100, and the picture is 100 x 100 with 25 spare on the left and right.
            float w = l.place.w * u, h = l.place.h * u;
            out.push_back({{part.x + (part.w - w) / 2, part.y + (part.h - h) / 2, w, h}, l.source});
        } else if (l.fill == PictureLayer::Fill::Contain) {
            // The source's own proportions decide here: a 100 x 50 source in a 150 x 100 part gets
            // s = 1.5 and is drawn 150 x 75, centred. An empty source gets scale 0 rather than a
            // division by 0.
            float s = l.source.w > 0 && l.source.h > 0
                          ? std::min(part.w / l.source.w, part.h / l.source.h)
                          : 0;
            float w = l.source.w * s, h = l.source.h * s;
            out.push_back({{part.x + (part.w - w) / 2, part.y + (part.h - h) / 2, w, h}, l.source});
        } else {
            // Sheet pixels per design unit, along each axis.
            float kx = l.place.w > 0 ? l.source.w / l.place.w : 0;
            float ky = l.place.h > 0 ? l.source.h / l.place.h : 0;
            // Margins are in design units: with a source twice as wide as its place, a left margin
            // of 20 cuts 40 sheet pixels, and at u = 2 it covers 40 screen pixels.
            Spans xs = cut(part.x, part.x + part.w, l.source.x, l.source.x + l.source.w,
                           l.left * u, l.right * u, l.left * kx, l.right * kx);
            Spans ys = cut(part.y, part.y + part.h, l.source.y, l.source.y + l.source.h,
                           l.top * u, l.bottom * u, l.top * ky, l.bottom * ky);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    Rect s{xs.screen[col], ys.screen[row], xs.screen[col + 1] - xs.screen[col],
                           ys.screen[row + 1] - ys.screen[row]};
                    Rect src{xs.source[col], ys.source[row], xs.source[col + 1] - xs.source[col],
                             ys.source[row + 1] - ys.source[row]};
                    // A zero margin or a squeezed-out middle leaves empty cells, so a slice layer
                    // may yield fewer than nine pieces.
                    if (s.w > 0 && s.h > 0 && src.w > 0 && src.h > 0) out.push_back({s, src});
                }
        }
    }
}

}  // namespace updraft
