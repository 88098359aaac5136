#pragma once
// What else a device does for the game: links, the screen's sleep, vibration, memory, leaving.
#include <string>

namespace updraft {

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    // Opens a link in the system's handler (the store on a phone); no shell is involved.
    virtual void openUrl(const std::string& url) = 0;
    // Keeps the screen from dimming or sleeping while the game runs (a browser: while the
    // scene that asked plays).
    virtual void keepScreenAwake() = 0;
    // A short vibration (haptic feedback) where the device has one; by default nothing.
    virtual void vibrate(int milliseconds) { (void)milliseconds; }
    // Frees loaded pictures and sounds that nothing uses any more.
    virtual void releaseUnusedAssets() = 0;
    // Ends the process after the current frame, the stored settings written first.
    virtual void requestQuit() = 0;
    // The game asked to leave: the frame loop ends after the current frame.
    virtual bool quitRequested() const = 0;
};

}  // namespace updraft
