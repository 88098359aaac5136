/*
 * Lets the touch stick take its share of a frame's pointers, using the last drawn buttons to
 * decide which presses it must leave alone, then puts its tilt over the accelerometer reading.
 */
#include "app/touch_stick_input.h"

#include "engine/core/frame_input.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_system.h"

namespace updraft {

void TouchStickInput::takeInput(Engine&, FrameInput& input, float realSeconds) {
    const DrawList& list = gui_.lastDrawList();
    const float slop = Gui::touchSlopPixels(input.density);
    // On a button, or within a finger's slop of one: a press of it, never the stick.
    auto onButton = [&](float x, float y, bool touch) {
        for (const DrawItem& item : list.items) {
            if (item.kind != DrawKind::Button) continue;
            // Scaled to the pointer's units: at scale 2, a button at x 100 starts at 200.
            Rect r{item.rect.x * list.scaleX, item.rect.y * list.scaleY, item.rect.w * list.scaleX,
                   item.rect.h * list.scaleY};
            if (r.contains(x, y) || (touch && Gui::withinSlop(r, x, y, slop))) return true;
        }
        return false;
    };
    bool wasHeld = stick_.held();
    stick_.take(input.pointer, input.density, onButton, realSeconds);
    // wasHeld covers the frame in which the finger lifts and the stick is no longer held.
    if (wasHeld || stick_.held()) input.recentreTilt = false;
    input.accelerometer = stick_.tiltOver(input.accelerometer);
}

}  // namespace updraft
