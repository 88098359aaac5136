#pragma once
// The immediate-mode GUI: what a component's onGui draws and asks, in one GUI pass.
//
// Each frame the GuiSystem runs one layout pass, one event pass per pointer event (press or
// release, in the order they came), then one repaint pass; every active component's onGui runs
// in each. Only the repaint pass records draw items. Drawing takes rects in the units of the
// transform (`setTransform`); the game sets the canvas transform, so its rects are in the
// 1280 x 800 reference canvas whatever the window's size.
//
// A button answers true in exactly one pass: the event pass of the release that completes a
// click, when the press started on that same button and the release lies inside it too. A
// button is told apart from the others by its style's name and its rect (and, for two alike,
// the order they are drawn in), so its text may change while it is held.
//
// Touch slop: a touch press that lies on no button but within kTouchSlopMm of exactly one
// presses that one, and a touch release within the slop of the pressed button completes its
// click. Mouse clicks and scripted clicks stay exact.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "engine/core/frame_input.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/gui_style.h"

namespace updraft {

// The reference canvas, in canvas units.
inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 800;
// How far outside a button a finger may land and still press it, in millimetres.
inline constexpr float kTouchSlopMm = 3;

enum class GuiPass { Layout, Event, Repaint };

class Gui {
public:
    // --- The pass ---
    GuiPass pass() const { return pass_; }
    bool isRepaint() const { return pass_ == GuiPass::Repaint; }
    // The pointer event of an event pass, in window pixels; nullptr in other passes.
    const PointerEvent* event() const { return event_; }
    // The window's size in pixels.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // True while the retained UI draws (after every component's onGui of the pass).
    bool retained() const { return retained_; }

    // --- The transform ---
    // A pure scale from the units the caller draws in to window pixels, for drawing and for
    // hit-testing. Each component's onGui starts with the identity (window pixels).
    void setTransform(float scaleX, float scaleY);
    // The canvas transform: the 1280 x 800 canvas stretched to fill the window.
    void setCanvasTransform();
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // --- Drawing ---
    // A picture under assets/textures stretched to fill `rect`.
    void drawTexture(Rect rect, const std::string& texture);
    // Text in `rect`, over the style's normal picture when it has one.
    void label(Rect rect, const std::string& text, const GuiStyle& style);
    // A button drawn with the picture of its state; true in the pass that completes a click.
    bool button(Rect rect, const GuiStyle& style, const std::string& text = "");

    // --- Additions to the item drawn last (repaint pass only; see DrawItem) ---
    // The last label's text laid out in columns: its cells, split at runs of three spaces,
    // start at these offsets from the rect's left, in the caller's units.
    void columns(std::initializer_list<float> offsets);
    // A picture drawn just after the last item, fitted in `rect`.
    void extraPicture(Rect rect, const std::string& picture);

    // The touch slop in window pixels at the input's density (pixels per dp).
    static float touchSlopPixels(float density);
    // Whether window pixel (x, y) lies within `slop` window pixels of `rect`, a rect in window
    // pixels (inside it included).
    static bool withinSlop(Rect rect, float x, float y, float slop);

private:
    friend class GuiSystem;

    // Called by the GuiSystem around the calls into components.
    void beginPass(GuiPass pass, const PointerEvent* event, int screenWidth, int screenHeight,
                   float density, DrawList* list);
    void beginComponent();
    void beginRetained();
    void endPass();
    void forgetPress();

    // `rect` in draw-list canvas units, under the current transform.
    Rect toCanvas(Rect rect) const;
    // Whether window pixel (x, y) lies in `rect`, under the current transform.
    bool hits(Rect rect, float x, float y) const;
    // Whether window pixel (x, y) lies within the touch slop of `rect`.
    bool nearby(Rect rect, float x, float y) const;
    // The identity of a button drawn in this pass.
    uint64_t buttonId(Rect rect, const GuiStyle& style);
    DrawItem& record(DrawKind kind, Rect rect, const GuiStyle* style);

    GuiPass pass_ = GuiPass::Layout;
    const PointerEvent* event_ = nullptr;
    int screenWidth_ = 1280;
    int screenHeight_ = 800;
    float touchSlop_ = 0;  // pixels
    float scaleX_ = 1, scaleY_ = 1;
    bool retained_ = false;
    DrawList* list_ = nullptr;                       // the repaint pass's; nullptr in other passes
    // Per pass: alike buttons drawn so far, by id (a screen has a handful).
    std::vector<std::pair<uint64_t, int>> buttonsSeen_;

    // The pointer, kept across passes and frames (a press and its release may come in
    // different frames).
    bool pointerKnown_ = false;
    bool pointerHeld_ = false;
    float pointerX_ = 0, pointerY_ = 0;  // window pixels, the last event's
    uint64_t pressedButton_ = 0;         // the button the held press started on; 0: none
    bool pointerTouch_ = false;          // the last event was a touch
    // In a touch press's pass: the buttons within the slop of a press that hit none.
    uint64_t nearButton_ = 0;
    int nearButtons_ = 0;
};

}  // namespace updraft
