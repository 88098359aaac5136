#pragma once
// The one rule for freeing cached assets when the game asks (DeviceServices::
// releaseUnusedAssets): an asset goes when it was not used in the last kUnusedFrames frames,
// or not since the last scene load. Downloaded pictures no element shows go first, so their
// textures age out in the same call. Each device keeps one and tells it of scene loads.
#include <cstdint>

namespace updraft {

class Engine;
class PictureStore;
class Renderer;

class UnusedAssets {
public:
    static constexpr uint64_t kUnusedFrames = 300;

    // As the scene unloads: the new scene's first frame carries the frame count the engine
    // has after this frame.
    void sceneUnloading(const Engine& engine);
    // Frees the unused pictures, then the renderer's unused textures and text; returns the
    // frame before which a device's own assets (sound clips) count as unused.
    uint64_t release(const Engine& engine, Renderer* renderer, PictureStore* pictures) const;

private:
    uint64_t sceneLoadFrame_ = 0;
};

}  // namespace updraft
