#pragma once
// The browser's DeviceServices: store and web links open in a new tab, the screen is kept
// awake (the Screen Wake Lock) from the keep-awake call until the scene unloads, vibrations go
// to navigator.vibrate where there is one, unused pictures and text are freed, and leaving
// stops the frame loop. Like the desktop's, it watches scene loads for the rule of
// unused_assets.h.
#include "engine/core/engine_system.h"
#include "engine/platform/device.h"
#include "engine/render/unused_assets.h"

namespace updraft {

class Renderer;
class PictureStore;

class WebDevice : public DeviceServices, public EngineSystem {
public:
    WebDevice(Engine& engine, Renderer* renderer, PictureStore* pictures)
        : engine_(engine), renderer_(renderer), pictures_(pictures) {}

    // Only http, https and store ("market:") links are opened; anything else is refused.
    void openUrl(const std::string& url) override;
    void keepScreenAwake() override;
    void vibrate(int milliseconds) override;
    void releaseUnusedAssets() override;
    void requestQuit() override { quitRequested_ = true; }

    void sceneUnloading(Engine& engine) override;

    // The game asked to leave: the page stops its frame loop after the current frame.
    bool quitRequested() const override { return quitRequested_; }

private:
    Engine& engine_;
    Renderer* renderer_;
    PictureStore* pictures_;
    UnusedAssets unused_;
    bool quitRequested_ = false;
};

}  // namespace updraft
