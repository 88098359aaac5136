#pragma once
// The page's canvas: a WebGL 2 context whose drawing buffer follows the canvas's size on the
// page times the device pixel ratio, and the page's input as the engine's FrameInput:
//   - tilt: device-motion events (see device_motion.h) once the phone sends any; until then
//     the virtual phone of the desktop, moved by the arrow keys or WASD
//   - touches and the left mouse button: clicks, and while held their moves (for the touch
//     stick); a second finger down on the screen: the recentre of the tilt
//   - whether tilt readings flow: motion events within the last second; refused when the
//     player said no to the motion sensor
//   - Escape, or the browser's back navigation: the back key
//   - the page going hidden: the back key too (the game pauses as on a phone)
//   - a touch screen held upright (portrait): focus lost every frame, so a run in play pauses
//     and stays paused, and no touches reach the game; the page draws the turn-your-phone
//     screen over it (turn_screen.h)
//   - the density: device pixels per CSS pixel, the dp of touch slop and ad sizes
// The GUI's rectangle is the drawing buffer less the page's safe-area insets (a notch, rounded
// corners): the frame input's screen size and pointer positions are the GUI rectangle's.
#include <memory>
#include <string>

#include "engine/core/frame_input.h"

namespace updraft {

class WebCanvas {
public:
    // `selector` names the canvas element, e.g. "#canvas".
    explicit WebCanvas(std::string selector);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Makes the WebGL 2 context current and listens to the page's events. False (logged) when
    // the browser has no WebGL 2.
    [[nodiscard]] bool open();
    // The events since the last call and the current tilt; `seconds` of real time since the
    // last call move the virtual phone. Resizes the drawing buffer when the page changed.
    FrameInput poll(float seconds);
    // A touch screen held upright, as of the last poll.
    bool portrait() const;
    // The drawing buffer's size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    // The GUI's rectangle in the drawing buffer (pixels from its top left): all of it, less the
    // safe-area insets.
    int guiX() const;
    int guiY() const;
    int guiWidth() const;
    int guiHeight() const;
    // E.g. "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))".
    const std::string& contextDescription() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
