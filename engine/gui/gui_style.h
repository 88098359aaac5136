#pragma once
// How a label or button looks, and the GUI's field codecs (rects, styles), so components can
// declare them as scene-set fields.
//
// A style in a scene file sets only the keys it names, over the component's default:
//   {"name": "pauseBtn", "normal": "pause.png", "hover": "", "active": "pause_down.png",
//    "font": "DejaVuSans", "fontSize": 30, "bold": false, "color": [1, 1, 1, 1],
//    "align": "MiddleCenter"}
// A rect: [x, y, w, h] in canvas units.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/fields.h"
#include "engine/gui/draw_list.h"

namespace updraft {

// The state a button is drawn in.
enum class ButtonState { Normal, Hover, Active };

struct GuiStyle {
    std::string name{};               // names the style in the draw list and the dump
    std::string font = "DejaVuSans";  // font family
    int fontSize = 20;                // canvas units
    bool bold = false;
    Color color{};  // text colour
    TextAlign align = TextAlign::UpperLeft;
    // Pictures under assets/textures, stretched to the rect; an empty hover or active picture
    // falls back to the normal one. A label draws its normal picture behind the text.
    std::string normal{};
    std::string hover{};
    std::string active{};

    // The picture for a button in `state`.
    const std::string& picture(ButtonState state) const;
};

// "UpperLeft" ... "LowerRight", and back.
std::string_view textAlignName(TextAlign align);
std::optional<TextAlign> textAlignFromName(std::string_view name);

template <>
struct FieldCodec<GuiStyle> {
    static bool read(const Json& in, GuiStyle& out, FieldContext&, std::string& error);
    static Json write(const GuiStyle& v);
};

template <>
struct FieldCodec<Rect> {
    static bool read(const Json& in, Rect& out, FieldContext&, std::string& error);
    static Json write(const Rect& v) { return Json::array({v.x, v.y, v.w, v.h}); }
};

}  // namespace updraft
