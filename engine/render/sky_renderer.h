#pragma once
// Draws the sky behind everything else: a gradient from the horizon to the zenith, a glow
// around the sun, a few soft clouds and the sun's disc. Colours are worked out at the corners
// of a coarse screen grid and blended between them (a software rasteriser pays per pixel), and
// only the disc is worked out per pixel, in a small square around it.
#include <cstdint>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/scene_view.h"

namespace updraft {
class Environment;
}  // namespace updraft

namespace updraft::render {

// The camera's view rays: forward, and the right and up directions scaled to the screen's
// edges (so a pixel's ray is forward + x * right + y * up, x and y from -1 to 1).
struct ViewRays {
    Vec3 forward, right, up;
};

class SkyRenderer {
public:
    static constexpr int kColumns = 40, kRows = 25;  // grid cells over the screen

    SkyRenderer() = default;
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    // Starts the driver compiling its programs; init() finishes them (and starts them first
    // when this was not called).
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const { return gridBuild_.compiled() && sunBuild_.compiled(); }
    [[nodiscard]] bool init();
    // Draws the sky at the far depth into rows `fromRow` and up of a `width` x `height`
    // drawable, leaving out the grid cells `covered` marks (row by row from the bottom, none
    // when empty); `seconds` moves the clouds along.
    void draw(const SceneView& view, const Environment& env, const ViewRays& rays, int fromRow,
              const std::vector<uint8_t>& covered, int width, int height, float seconds);
    int drawCalls() const { return drawCalls_; }

private:
    gl::ProgramBuild gridBuild_, sunBuild_;
    GLuint gridProgram_ = 0, sunProgram_ = 0;
    GLuint gridVao_ = 0, gridVbo_ = 0, gridIbo_ = 0, sunVao_ = 0, sunVbo_ = 0;
    struct Uniforms {
        GLint forward = -1, right = -1, up = -1, skyTop = -1, skyHorizon = -1, sun = -1,
              sunColor = -1, cloudShift = -1;
        void locate(GLuint program);
    };
    Uniforms grid_, sunDisc_;
    std::vector<uint16_t> indices_;  // of this frame's cells, kept for capacity
    int drawCalls_ = 0;
};

}  // namespace updraft::render
