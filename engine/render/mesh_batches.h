#pragma once
// The scene's meshes, drawn instanced: one draw per mesh and texture, each instance bringing
// its model matrix and colour. Each primitive shape is built on the GPU once and kept; three
// programs shade them (with a picture, of plain colour, a building with windows).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/scene_view.h"

namespace updraft {
class MeshRenderer;
struct RenderStats;
}  // namespace updraft

namespace updraft::render {

class TextureCache;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float boundingRadius = 0;
    bool windows = false;  // drawn with the windows' fragment shader
};

struct Instance {
    float model[16];
    float color[4];
};

// A frame's instances by mesh key and picture name ("" for none).
using Batches = std::map<std::pair<std::string, std::string>, std::vector<Instance>>;

class MeshBatches {
public:
    MeshBatches() = default;
    ~MeshBatches();
    MeshBatches(const MeshBatches&) = delete;
    MeshBatches& operator=(const MeshBatches&) = delete;

    // Starts the driver compiling its programs; init() finishes them (and starts them first
    // when this was not called).
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const {
        for (const gl::ProgramBuild& b : builds_)
            if (!b.compiled()) return false;
        return true;
    }
    [[nodiscard]] bool init();
    // The GPU mesh of `renderer`'s shape at `detail` (round shapes), built on first use;
    // `key` is set to the name its batches go under. Null (logged once) for an unknown shape.
    const GpuMesh* mesh(const MeshRenderer& renderer, RoundDetail detail, std::string& key);
    // Draws every batch of `lists`, pictures from `textures` marked used at `stamp`.
    void draw(const SceneView& view, const Batches& lists, TextureCache& textures, uint64_t stamp,
              RenderStats& stats);

private:
    enum Shading { kPicture, kPlain, kWindows, kShadings };
    gl::ProgramBuild builds_[kShadings];
    GLuint programs_[kShadings] = {};
    LightingUniforms lighting_[kShadings];
    GLuint instanceVbo_ = 0;
    std::map<std::string, GpuMesh> meshes_;
    std::vector<Instance> instances_;  // kept between frames for capacity
    std::map<std::string, bool> unknownMeshes_;
};

}  // namespace updraft::render
