#pragma once
// Draws Terrain components as a quadtree of chunks: every chunk is a 16 x 16 grid of cells, a
// chunk one level up covers four times the ground at half the detail. Near the camera the
// tree is walked down to full detail, far away a few coarse chunks cover the land; chunks
// outside the view are skipped and skirts hide the seams where the level changes. A chunk
// is drawn instead of its children once its largest height error is small for its distance and
// its vertex spacing still fine enough for the light. Triangles are what a software rasteriser
// pays most for, so these bounds are set by measurement (bench/render_bench.cpp).
#include <cstdint>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/core/handle.h"
#include "engine/render/scene_view.h"

namespace updraft {
class Terrain;
struct Heightfield;
}  // namespace updraft

namespace updraft::render {

class OcclusionGrid;

class TerrainRenderer {
public:
    static constexpr int kChunkCells = 8;
    // A chunk is detailed enough when its height error, and its vertex spacing, are below
    // these shares of its distance from the camera.
    static constexpr float kErrorPerDistance = 0.03f;
    static constexpr float kSpacingPerDistance = 0.4f;

    // How a chunk meets the one beyond an edge: nothing (the same level), a skirt down from the
    // edge, or a stitch (the chunk beyond is one level coarser: the edge's odd vertices are left
    // out, so its triangles end on the coarser edge's vertices and no seam opens).
    enum Join { kOpen, kSkirt, kStitch };
    // A chunk's grid is drawn in parts of 2 x 2 cells, row by row, so that the parts hidden
    // behind nearer shapes can be left out.
    static constexpr int kPartCells = 2;
    static constexpr int kPartsAcross = kChunkCells / kPartCells;
    static constexpr int kParts = kPartsAcross * kPartsAcross;
    // Indices of one chunk whose edges (0 and 1: rows 0 and n, 2 and 3: columns 0 and n) join as
    // `joins` says: its grid of cells part by part, then its skirts. Its vertices are the
    // grid's, row by row, then each edge's skirt bottoms. `partStarts` (kParts + 1 of them, if
    // given) is set to where each part's indices start, and the skirts' after them.
    static std::vector<uint16_t> chunkIndices(const int joins[4], int* partStarts = nullptr);

    TerrainRenderer() = default;
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Starts the driver compiling its programs; init() finishes them (and starts them first
    // when this was not called).
    void prepare();
    // The driver is done compiling what prepare() started.
    bool compiled() const { return programBuild_.compiled() && grassBuild_.compiled(); }
    [[nodiscard]] bool init();
    // Draws the terrain of `owner` (its chunks are built the first time), leaving out the chunks
    // and the parts of chunks that `occlusion` hides. `inParts`: the driver is handed the
    // triangles in parts as they are sent (see Renderer::setFrameBudget).
    void draw(Terrain& terrain, ObjectHandle owner, const SceneView& view,
              const OcclusionGrid& occlusion, bool inParts);
    // Frees the chunks of terrains whose objects are gone.
    void releaseGone();
    // Whether the ray from `eye` along `ray` surely meets a drawn terrain within `reach` (it
    // reaches the height of the terrain's lowest point above its ground).
    bool surelyHits(Vec3 eye, Vec3 ray, float reach) const;
    // Whether every ray from `eye` between the four `corners` (rays whose view depth grows by
    // one a unit along them) surely meets the terrain drawn this frame before view depth
    // `reach`; `near` is how far along a ray the near plane lies.
    bool surelyCovers(Vec3 eye, const Vec3 corners[4], float reach, float near) const;

    int chunksDrawn() const { return chunksDrawn_; }
    int drawCalls() const { return drawCalls_; }
    int trianglesDrawn() const { return trianglesDrawn_; }
    void resetStats() { chunksDrawn_ = drawCalls_ = trianglesDrawn_ = 0; }

private:
    struct Chunk {
        GLuint vao = 0, vbo = 0;
        Vec3 lo, hi;      // bounds in world units
        float bottom = 0;  // of its skirts
        Vec3 partLo[kParts], partHi[kParts];  // of each part's grid
        float error = 0;  // the largest gap between its surface and the samples it covers
        int level = 0;
        int column = 0, row = 0;  // its first sample
        int children[4] = {-1, -1, -1, -1};
        bool childrenBuilt = false;  // chunks are built when the view first reaches them
    };
    struct Field {
        ObjectHandle owner;
        const Heightfield* heights = nullptr;
        std::vector<Chunk> chunks;  // [0] is the root
        float cell = 1;
        float lowest = 0, highest = 1;
        Vec3 lo, hi;  // the ground's extent in world units
        // The lowest and highest sample of each block of kChunkCells x kChunkCells cells.
        std::vector<float> blockLow, blockHigh;
        int blockColumns = 0, blockRows = 0;
        float drawnError = 0;  // the largest height error of a chunk drawn this frame
    };
    void measureBlocks(Field& field);
    int build(Field& field, int level, int column, int row, float parentError);
    void buildChildren(Field& field, int index);
    void select(Field& field, int index, const SceneView& view);
    int drawnAt(const Field& field, int column, int row) const;
    // How the chunk's edges join the chunks beyond them this frame (see chunkIndices), as the
    // index of the chunk's index list.
    int joins(const Field& field, const Chunk& chunk) const;
    // Draws the chunk's parts that `occlusion` does not hide, and its skirts; returns the
    // triangles sent.
    int drawVisibleParts(const Chunk& chunk, int set, const OcclusionGrid& occlusion);
    void freeField(Field& field);

    gl::ProgramBuild programBuild_, grassBuild_;  // grassBuild_: the same with the near grain
    GLuint program_ = 0, grassProgram_ = 0, indexBuffer_ = 0;
    std::vector<GLsizei> indexFirst_, indexCount_;  // by the way a chunk's edges join
    std::vector<int> partFirst_;  // kParts + 1 a way of joining: from indexFirst_, its parts'
    LightingUniforms lighting_, grassLighting_;
    GLint colorUniform_ = -1, heightRangeUniform_ = -1;
    GLint grassColorUniform_ = -1, grassHeightRangeUniform_ = -1, grassOriginUniform_ = -1;
    std::vector<Field> fields_;
    std::vector<std::pair<float, int>> drawList_;  // distance, chunk index
    std::vector<int> drawnLevel_;                  // by chunk index: its level if drawn, else -1
    int chunksDrawn_ = 0, drawCalls_ = 0, trianglesDrawn_ = 0;
};

}  // namespace updraft::render
