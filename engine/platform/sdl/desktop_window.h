#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is
// missing), resizable, F11 for full screen. It turns keys, mouse, touches, a gamepad and a
// real accelerometer into the engine's FrameInput (see virtual_phone.h for the tilt keys). The
// keys are a tilt whose readings always flow; drags of a finger or the held left mouse button
// come as moves, for the touch stick.
#include <memory>
#include <string>

#include "engine/core/frame_input.h"

namespace updraft {

class GlDriverWarmUp;

struct WindowSettings {
    std::string title = "Updraft";
    int width = 1280, height = 800;  // pixels, at the start
    bool vsync = true;               // false: frames as fast as they render (benchmarks)
    bool focusLossPauses = true;     // losing focus is reported (a level in play pauses)
};

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window and makes its context current. False (logged) when no display or no
    // usable GL context is there.
    // `driver`, when given, is waited for before the context is made and let go after.
    [[nodiscard]] bool open(const WindowSettings& settings, GlDriverWarmUp* driver = nullptr);
    // Handles the events waiting and reads the devices: this frame's input. `seconds` of real
    // time since the last call move the virtual phone.
    FrameInput poll(float seconds);
    // The window was closed (or the system asked the program to end).
    bool closeRequested() const;
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // The drawable's size in pixels (larger than the window's on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // Shows the frame drawn.
    void present();
    // Whether the window lost its picture since the last call (uncovered, shown again or
    // resized): the next frame must be drawn even when it is unchanged.
    bool takeLostPicture();
    // Sleeps until an event arrives or `seconds` pass, whichever is first; the event is left
    // for `poll`. True when one arrived.
    bool waitForEvent(double seconds);
    // Waits for the display's refresh at each present (on), or presents at once (off).
    void setVsync(bool on);
    // Writes what was drawn since the last present as a PNG; call before present.
    [[nodiscard]] bool saveScreenshot(const std::string& path);
    // The same in two steps: reads what was drawn (before present), then writes it (later).
    [[nodiscard]] bool readScreenshot();
    [[nodiscard]] bool writeScreenshot(const std::string& path);
    // Keeps the screen saver and display sleep away while the window lives.
    void keepScreenAwake();
    // E.g. "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe)".
    const std::string& contextDescription() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
