#pragma once
// A floating touch stick: a finger put down where the GUI has no button becomes the stick's
// centre, and dragging it away tilts a virtual phone (virtual_phone.h) as a gamepad's stick
// would: kFullDragDp of drag (about 12 mm) is the full tilt, right turns right, up noses down.
// Let go, the phone springs back level.
//
// The stick keeps its finger's events from the GUI, so a drag that started as the stick never
// presses a button when it lifts, and a press that started on a button never steers. Only the
// first finger steers; another finger's events go on to the GUI (a second finger can press
// pause). Moves of fingers that are not the stick's are dropped.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/frame_input.h"
#include "engine/platform/virtual_phone.h"

namespace updraft {

class TouchStick {
public:
    static constexpr float kFullDragDp = 75;  // drag for the full tilt, density-independent px

    // What may start the stick in the coming frame: touches, and also the mouse's left button.
    // Asked for every frame by whoever wants it (a level in play); the stick lets go of this
    // after each frame, so a screen that asks nothing gets every click.
    void allow(bool touches, bool mouse) {
        allowTouches_ = touches;
        allowMouse_ = mouse;
    }
    // Whether touches may start the stick in the coming frame (asked since the last `take`).
    bool touchesAllowed() const { return allowTouches_; }
    // The frame's pointer events, in window pixels at `density` px per dp: the stick's own are
    // taken out of `events`; `onButton(x, y, touch)` says whether a press lands on (or within
    // the touch slop of) a button. Then the phone moves by `seconds`.
    void take(std::vector<PointerEvent>& events, float density,
              const std::function<bool(float x, float y, bool touch)>& onButton, float seconds);
    // The stick's tilt added to the device's `reading` (in g); the reading itself while the
    // stick's phone is level.
    Vec3 tiltOver(Vec3 reading) const;

    // A finger (or the mouse) holds the stick and it steers.
    bool held() const { return steering_; }
    // The drag as the stick's axes, each -1..1 (right and up positive); (0, 0) when let go.
    float turn() const { return turn_; }
    float pitch() const { return pitch_; }
    // Where the stick was put down and where its finger is now, window pixels (valid while
    // held).
    float centreX() const { return centreX_; }
    float centreY() const { return centreY_; }
    float fingerX() const { return fingerX_; }
    float fingerY() const { return fingerY_; }
    // The full drag in window pixels at the last frame's density.
    float fullDragPixels() const { return fullDrag_; }
    const VirtualPhone& phone() const { return phone_; }

private:
    void drag(float x, float y);
    void letGo();

    bool allowTouches_ = false, allowMouse_ = false;
    // The pointer that holds the stick (a finger id, or the mouse), also after it stopped
    // steering (a page came up): its release is still the stick's.
    std::optional<std::pair<bool, int>> owner_;  // (touch, finger)
    bool steering_ = false;
    float centreX_ = 0, centreY_ = 0, fingerX_ = 0, fingerY_ = 0;
    float fullDrag_ = kFullDragDp;
    float turn_ = 0, pitch_ = 0;
    VirtualPhone phone_;
};

}  // namespace updraft
