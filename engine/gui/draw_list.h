#pragma once
// What the GUI drew in the last repaint pass, in drawing order (later lies on top), in
// reference-canvas units (1280 x 800, origin top left, y down). The headless backend keeps it
// for `dump`; the desktop backend renders it under the transform (scaleX, scaleY): each
// rectangle lands where the transform puts it, and how a picture fills it (nine-slice
// frames, icons and captions at one uniform scale) is the picture's layout
// (picture_layout.h); text is drawn at the smaller of the two scales.
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace updraft {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const Rect&) const = default;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class DrawKind { Texture, Label, Button };

struct DrawItem {
    DrawKind kind = DrawKind::Texture;
    Rect rect;            // canvas units
    std::string name;     // the texture's name, or the style's name for labels and buttons
    std::string text;     // label or button text
    std::string picture;  // picture to stretch into rect (a texture, or the button state's)
    Color color;          // text colour
    std::string font;     // font family, e.g. "DejaVuSans"
    int fontSize = 0;     // canvas units; 0: no text
    bool bold = false;
    TextAlign align = TextAlign::UpperLeft;
    bool retained = false;  // drawn by the retained UI, above the immediate-mode GUI

    // Additions a screen makes to an item: drawn by the renderer, left out of the dump, so a
    // screen's draw list stays what it was without them.
    // A label's text as cells (split at each run of three spaces), cell i starting at
    // columns[i] canvas units from rect.x; empty: one text.
    std::vector<float> columns;
    std::string extra;  // a picture drawn right after the item, by its layout in extraRect
    Rect extraRect;     // canvas units
};

struct DrawList {
    float scaleX = 1, scaleY = 1;  // the GUI transform of the pass: canvas to window pixels
    std::vector<DrawItem> items;

    // Starts the list afresh over its old items: add() refills them in order, reusing their
    // texts' storage, so a repaint like the last allocates nothing. finish() drops the rest.
    void restart() { used_ = 0; }
    DrawItem& add() {
        if (used_ == items.size()) return items.emplace_back(), items[used_++];
        DrawItem& item = items[used_++];
        for (std::string* text : {&item.name, &item.text, &item.picture, &item.font})
            text->clear();
        item.kind = DrawKind::Texture;
        item.rect = {};
        item.color = {};
        item.fontSize = 0;
        item.bold = false;
        item.align = TextAlign::UpperLeft;
        item.retained = false;
        item.columns.clear();
        item.extra.clear();
        item.extraRect = {};
        return item;
    }
    // The item added last, or null.
    DrawItem* last() { return used_ ? &items[used_ - 1] : nullptr; }
    void finish() { items.resize(used_); }

private:
    size_t used_ = 0;
};

}  // namespace updraft
