#include "engine/platform/sdl/desktop_device.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/gui/picture_store.h"
#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/sdl_audio_output.h"
#include "engine/render/renderer.h"

namespace updraft {

DesktopDevice::DesktopDevice(Engine& engine, DesktopWindow& window, Renderer* renderer,
                             SdlAudioOutput* audio, PictureStore* pictures)
    : engine_(engine), window_(window), renderer_(renderer), audio_(audio), pictures_(pictures) {}

void DesktopDevice::openUrl(const std::string& url) {
    // SDL hands the link to the desktop's opener (xdg-open and the like) without a shell.
    if (SDL_OpenURL(url.c_str()) != 0)
        logLine("device: cannot open " + safeQuote(url) + ": " + safeQuote(SDL_GetError()));
}

bool DesktopDevice::quitRequested() const {
    return quitRequested_ || window_.closeRequested();
}

void DesktopDevice::keepScreenAwake() {
    window_.keepScreenAwake();
}

void DesktopDevice::sceneUnloading(Engine& engine) {
    // The new scene's first frame carries the frame count the engine has after this frame.
    sceneLoadFrame_ = engine.frameCount();
}

void DesktopDevice::releaseUnusedAssets() {
    uint64_t now = engine_.frameCount();
    uint64_t recent = now > kUnusedFrames ? now - kUnusedFrames : 0;
    uint64_t stamp = std::max(recent, sceneLoadFrame_);
    // Downloaded pictures no element shows go first, so their textures age out below.
    if (pictures_) pictures_->releaseUnused(engine_);
    if (renderer_) renderer_->releaseUsedBefore(stamp);
    if (audio_) {
        int clips = audio_->releaseUsedBefore(stamp);
        if (clips > 0) logLine("audio: released " + std::to_string(clips) + " clips");
    }
}

}  // namespace updraft
