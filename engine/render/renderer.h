#pragma once
// The one renderer, shared by the desktop window and the browser page: draws the current scene
// from its first active camera (sky gradient, terrain, primitive meshes, directional light and
// distance fog from its Environment), then a GUI draw list on top. Needs the window's GL
// context to be current while it lives.
#include <cstdint>
#include <memory>
#include <string>

namespace updraft {

class Engine;
struct DrawList;
class PictureStore;
class PictureDecoder;
class PictureDecodeWorker;
namespace render {
class TextRasterizer;
}

// Counts of the last frame drawn (for benchmarks).
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int terrainChunks = 0;
    int objectsDrawn = 0;
    int objectsCulled = 0;
};

class Renderer {
public:
    // Pictures come from `assetsDir`/textures; text is drawn by the backend's `text`.
    Renderer(std::string assetsDir, std::unique_ptr<render::TextRasterizer> text);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Pictures named in `store` (downloaded ones) are drawn from it.
    // Decodes the picture files of assets/textures (the backend's decoder).
    void setPictureDecoder(const PictureDecoder* decoder);
    void setPictureStore(const PictureStore* store);
    // Pictures the GUI shows for the first time are decoded on `worker`: with `canWait` (a
    // thread of its own) while the scene is drawn; without (the browser's worker, whose
    // outcomes come on a later turn of the page's event loop) before the frame that shows
    // them, which is not drawn until they are in.
    void setDecodeWorker(PictureDecodeWorker* worker, bool canWait = true);
    // Builds shaders and buffers; false (logged) when the context cannot run them.
    [[nodiscard]] bool init();
    // The same in steps, for a page whose thread must answer in between: prepareShaders()
    // starts the driver compiling every shader, and the kInitParts parts (0 first), best run
    // a while later, take them up and make the buffers.
    void prepareShaders();
    // The driver is done compiling them (always true where it cannot say): the parts then
    // wait for nothing.
    bool shadersCompiled() const;
    static constexpr int kInitParts = 5;
    [[nodiscard]] bool initPart(int part);
    // Draws `engine`'s scene, then `gui` and `overlay` (the ads above the game; either may be
    // null) into a drawable of width x height pixels. Pictures and text used are stamped with
    // the engine's frame count. False when the frame is the same as the last one drawn: then
    // nothing is drawn, and the caller presents nothing (the screen still shows that frame).
    bool render(Engine& engine, const DrawList* gui, const DrawList* overlay, int width,
                int height);
    // Draws only `gui` over a plain clear (no scene), stamped with `stamp`.
    void renderGuiOnly(const DrawList& gui, int width, int height, uint64_t stamp);
    // Frees cached pictures and text last used before frame `stamp`, and the terrain chunks of
    // objects that are gone.
    void releaseUsedBefore(uint64_t stamp);
    const RenderStats& stats() const;
    // On by default: a frame the same as the last one drawn is not drawn (see still_frame.h).
    void setSkipStillFrames(bool on);
    // The next frame is drawn even when it is the same as the last one (the window lost its
    // picture, or the frame is to be read back).
    void redrawNext();
    // The 3D view is drawn at `scale` (0 < scale <= 1) of the drawable each way and stretched
    // over it; the GUI and ads stay at full size (see render_scale.h, scaled_view.h). 1 by
    // default.
    void setSceneScale(float scale);
    // The time a frame may take, seconds (the frame cap's); 0, the default: none, frames as
    // fast as they render. A frame short of time is handed to the driver in parts, one with
    // time to spare in one piece (see flush_in_parts.h).
    void setFrameBudget(double seconds);
    // The GUI and ads are drawn into this rectangle of the drawable (pixels from its top left;
    // a phone's safe area), the 3D view into all of it. Width 0 (the default): all of it.
    void setGuiRect(int x, int y, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
