/*
 * Passes the game's requests on to SDL, the window, the asset stores and the sound output, which
 * the device uses by reference or pointer and does not own. Scene unloads are reported to unused_
 * as they happen, and a later release works from what it was told.
 */
#include "engine/platform/sdl/desktop_device.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/sdl_audio_output.h"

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
    unused_.sceneUnloading(engine);
}

void DesktopDevice::releaseUnusedAssets() {
    // The stamp returned here also limits the clips, so they go by the same cut-off. Without a
    // sound output, that step is skipped.
    uint64_t stamp = unused_.release(engine_, renderer_, pictures_);
    if (audio_) {
        int clips = audio_->releaseUsedBefore(stamp);
        if (clips > 0) logLine("audio: released " + std::to_string(clips) + " clips");
    }
}

}  // namespace updraft
