/*
 * Turns the frame count and the last scene unload into one cutoff frame, given to the renderer and
 * returned to the caller.
 */
#include "engine/render/unused_assets.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/gui/picture_store.h"
#include "engine/render/renderer.h"

namespace updraft {

void UnusedAssets::sceneUnloading(const Engine& engine) {
    sceneLoadFrame_ = engine.frameCount();
}

uint64_t UnusedAssets::release(const Engine& engine, Renderer* renderer, PictureStore* pictures) const {
    uint64_t now = engine.frameCount();
    // Unsigned: at frame 100 a bare subtraction would wrap to a huge cutoff.
    uint64_t recent = now > kUnusedFrames ? now - kUnusedFrames : 0;
    // The later cutoff wins: at frame 1000, unloaded at 900, max(700, 900) is 900.
    uint64_t stamp = std::max(recent, sceneLoadFrame_);
    if (pictures) pictures->releaseUnused(engine);
    if (renderer) renderer->releaseUsedBefore(stamp);
    return stamp;
}

}  // namespace updraft
