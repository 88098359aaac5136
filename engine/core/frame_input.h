#pragma once
// What a backend hands the frame loop each frame: the device's readings and events.
#include <vector>

#include "engine/core/math.h"

namespace updraft {

// Move: a held finger or mouse button went elsewhere; the GUI passes skip it (only a touch
// stick follows it).
enum class PointerAction { Press, Release, Move };

// A mouse or touch event in window pixels.
struct PointerEvent {
    PointerAction action = PointerAction::Press;
    float x = 0, y = 0;
    bool touch = false;  // a finger on a touch screen (buttons then allow a little slop)
    int finger = 0;      // which finger, for touches (the device's id); 0 for the mouse
};

// Whether the device's tilt reaches the game: a sensor, or a stand-in for one (the desktop's
// keys, a script).
enum class TiltReadings {
    Flowing,  // readings arrive
    Waiting,  // none yet, or none lately (a browser that has sent no motion events)
    Refused,  // the player refused the motion sensor
};

struct FrameInput {
    Vec3 accelerometer;         // in g, device axes
    bool backReleased = false;  // the back key was released in this frame
    bool focusLost = false;     // the game left the foreground in this frame (window focus lost)
    bool recentreTilt = false;  // the player asked to take the tilt now held as neutral
    // Another screen (a full-screen ad) covers the game's in this frame: the game is paused as a
    // phone pauses an app whose screen is covered (see Engine::frame).
    bool covered = false;
    TiltReadings tiltReadings = TiltReadings::Flowing;
    std::vector<PointerEvent> pointer;
    int screenWidth = 1280;  // pixels
    int screenHeight = 800;
    // Pixels per density-independent pixel (1/160 inch, the phone's dp; the browser's CSS
    // pixel; on the desktop the window's scale): what touch slop and ad sizes are made from.
    float density = 1;
};

}  // namespace updraft
