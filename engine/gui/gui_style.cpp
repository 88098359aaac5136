/*
 * Converts styles and rects between JSON and scene fields, and picks the picture for a button's
 * state. Reading a style starts from the field's present value and replaces the keys that the JSON
 * holds, one branch per key. The first fault puts a text in `error`, returns false and leaves the
 * field untouched. Alignments go through one table of names, used in both directions.
 */
#include "engine/gui/gui_style.h"

#include <array>
#include <cmath>

#include "engine/core/quoted_text.h"

namespace updraft {
namespace {

// The order must follow TextAlign's values, since the position here is cast to the enum and back:
// "MiddleCenter", at index 4, reads as static_cast<TextAlign>(4).
constexpr std::array<std::string_view, 9> kAlignNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

// Used for the unknown-key error alone; a key added to read below must be added here too.
constexpr std::string_view kStyleKeys =
    "name, font, fontSize, bold, color, align, normal, hover, active";

bool readText(const Json& in, std::string& out, std::string& error, std::string_view key) {
    // The comma operator assigns the error and then returns false; the other readers here use the
    // same form.
    if (!in.is_string())
        return error = "style key \"" + std::string(key) + "\": expected a text", false;
    out = in.get<std::string>();
    return true;
}

// [r, g, b] or [r, g, b, a], each 0..1.
bool readColor(const Json& in, Color& out) {
    if (!in.is_array() || (in.size() != 3 && in.size() != 4)) return false;
    for (const Json& v : in)
        if (!v.is_number()) return false;
    // Three numbers give an opaque colour: [1, 0, 0] reads as alpha 1.
    out = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>(),
           in.size() == 4 ? in[3].get<float>() : 1.0f};
    return true;
}

}  // namespace

const std::string& GuiStyle::picture(ButtonState state) const {
    // An Active button without an active picture falls to normal, not to hover, even when a hover
    // picture is set.
    if (state == ButtonState::Active && !active.empty()) return active;
    if (state == ButtonState::Hover && !hover.empty()) return hover;
    return normal;
}

std::string_view textAlignName(TextAlign align) {
    return kAlignNames[static_cast<size_t>(align)];
}

std::optional<TextAlign> textAlignFromName(std::string_view name) {
    // The match is exact, case included: "middlecenter" gives nothing.
    for (size_t i = 0; i < kAlignNames.size(); ++i)
        if (kAlignNames[i] == name) return static_cast<TextAlign>(i);
    return std::nullopt;
}

bool FieldCodec<GuiStyle>::read(const Json& in, GuiStyle& out, FieldContext&, std::string& error) {
    if (!in.is_object()) return error = "expected a style object", false;
    // Filled on a copy: a style with a fault leaves the field as it was.
    GuiStyle s = out;
    for (auto& [key, v] : in.items()) {
        bool ok = true;
        if (key == "name") {
            ok = readText(v, s.name, error, key);
        } else if (key == "font") {
            ok = readText(v, s.font, error, key);
        } else if (key == "normal") {
            ok = readText(v, s.normal, error, key);
        } else if (key == "hover") {
            ok = readText(v, s.hover, error, key);
        } else if (key == "active") {
            ok = readText(v, s.active, error, key);
        } else if (key == "fontSize") {
            // The range is tested before rounding, so the result fits an int. Halves round away
            // from zero: 20.5 becomes 21.
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 10000)
                return error = "style key \"fontSize\": expected a size from 0 to 10000", false;
            s.fontSize = static_cast<int>(std::lround(v.get<double>()));
        } else if (key == "bold") {
            if (!v.is_boolean()) return error = "style key \"bold\": expected true or false", false;
            s.bold = v.get<bool>();
        } else if (key == "color") {
            if (!readColor(v, s.color))
                return error = "style key \"color\": expected [r, g, b] or [r, g, b, a]", false;
        } else if (key == "align") {
            std::optional<TextAlign> a =
                v.is_string() ? textAlignFromName(v.get<std::string>()) : std::nullopt;
            if (!a)
                return error =
                           "style key \"align\": expected one of UpperLeft, UpperCenter, "
                           "UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, "
                           "LowerCenter, LowerRight",
                       false;
            s.align = *a;
        } else {
            return error = "unknown style key \"" + safeQuote(key) +
                           "\" (known: " + std::string(kStyleKeys) + ")",
                   false;
        }
        // Cleared by readText alone, which has already set the error; the other branches return by
        // themselves.
        if (!ok) return false;
    }
    out = std::move(s);
    return true;
}

// Writes all nine keys, even those at their defaults, so reading the result back doesn't depend on
// the style it is read over.
Json FieldCodec<GuiStyle>::write(const GuiStyle& v) {
    return {{"name", v.name},
            {"font", v.font},
            {"fontSize", v.fontSize},
            {"bold", v.bold},
            {"color", Json::array({v.color.r, v.color.g, v.color.b, v.color.a})},
            {"align", std::string(textAlignName(v.align))},
            {"normal", v.normal},
            {"hover", v.hover},
            {"active", v.active}};
}

bool FieldCodec<Rect>::read(const Json& in, Rect& out, FieldContext&, std::string& error) {
    if (!in.is_array() || in.size() != 4) return error = "expected [x, y, w, h]", false;
    // All four entries are checked before `out` is written, so a bad rect leaves the field as it
    // was.
    for (const Json& v : in)
        if (!v.is_number()) return error = "expected [x, y, w, h]", false;
    out = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in[3].get<float>()};
    return true;
}

}  // namespace updraft
