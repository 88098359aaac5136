#pragma once
// Draws soft blob shadows: each a dark disc laid over the ground as a small grid of points at
// the ground's height, so it follows slopes and roofs, blended over the finished opaque scene.
#include <functional>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/scene_view.h"

namespace updraft::render {

class BlobShadowRenderer {
public:
    // The height of the ground at world (x, z).
    using GroundHeight = std::function<float(float x, float z)>;

    BlobShadowRenderer() = default;
    ~BlobShadowRenderer();
    BlobShadowRenderer(const BlobShadowRenderer&) = delete;
    BlobShadowRenderer& operator=(const BlobShadowRenderer&) = delete;

    // Starts the driver compiling its programs; init() finishes them (and starts them first
    // when this was not called).
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const { return programBuild_.compiled(); }
    [[nodiscard]] bool init();
    // Queues a disc of `radius` around world (x, z), `darkness` (0..1) at its centre.
    void add(float x, float z, float radius, float darkness, const GroundHeight& ground);
    // Draws the queued discs over the scene (tested against its depth, writing none) and
    // empties the queue.
    void draw(const SceneView& view);
    int drawCalls() const { return drawCalls_; }
    const std::vector<float>& queued() const { return vertices_; }
    void dropQueued() { vertices_.clear(); }

private:
    gl::ProgramBuild programBuild_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    LightingUniforms lighting_;
    std::vector<float> vertices_;  // per point: world x, y, z, disc u, v, darkness
    int drawCalls_ = 0;
};

}  // namespace updraft::render
