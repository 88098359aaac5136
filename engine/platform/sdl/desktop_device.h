#pragma once
// The desktop's DeviceServices: links open in the system's handler, the screen is kept awake,
// unused pictures, text and clips are freed (by the rule of unused_assets.h), and leaving ends
// the main loop. It also watches scene loads (as an engine system) for that rule.
#include "engine/core/engine_system.h"
#include "engine/platform/device.h"
#include "engine/render/unused_assets.h"

namespace updraft {

class DesktopWindow;
class Renderer;
class SdlAudioOutput;
class PictureStore;

class DesktopDevice : public DeviceServices, public EngineSystem {
public:
    DesktopDevice(Engine& engine, DesktopWindow& window, Renderer* renderer,
                  SdlAudioOutput* audio, PictureStore* pictures);

    void openUrl(const std::string& url) override;
    void keepScreenAwake() override;
    void releaseUnusedAssets() override;
    void requestQuit() override { quitRequested_ = true; }

    void sceneUnloading(Engine& engine) override;

    // The game asked to leave, or the window was closed (SIGTERM and SIGINT close it too).
    bool quitRequested() const override;

private:
    Engine& engine_;
    DesktopWindow& window_;
    Renderer* renderer_;
    SdlAudioOutput* audio_;
    PictureStore* pictures_;
    UnusedAssets unused_;
    bool quitRequested_ = false;
};

}  // namespace updraft
