#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/core/heightfield.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/core/terrain.h"
#include "engine/render/occlusion_grid.h"

namespace updraft::render {

namespace {

constexpr int kSide = TerrainRenderer::kChunkCells + 1;  // vertices along a chunk's side
// Skirt vertices start at this index. The index lists use the same layout, so a change here must
// be made in `chunkIndices` too.
constexpr int kGridVertices = kSide * kSide;

// Sixteen bytes: the fourth normal byte is padding that keeps the next position on a 4-byte
// boundary.
struct TerrainVertex {
    float position[3];
    int8_t normal[4];
};

const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uColor;
uniform vec2 uHeightRange;  // lowest, 1 / (highest - lowest)
out vec3 vColor;
#ifdef GRASS
uniform vec3 uGrassOrigin;  // the grain cell under the camera, the camera's height in cells
out vec3 vGrass;            // grain cells from uGrassOrigin
#endif
void main() {
    vec3 n = normalize(aNormal);
    float above = aPosition.y - uHeightRange.x;  // world units over the lowest ground
    // Worked out per vertex, so it costs nothing per pixel: patches of lush and dry grass, a
    // speckle that keeps the ground from reading as plastic, sand in the lowest hollows, paler
    // grass up the hills and rock on steep slopes.
    float patches = noise(aPosition.xz * 0.02) * 0.7 + noise(aPosition.xz * 0.09) * 0.3;
    float speckle = noise(aPosition.xz * 0.45);
    vec3 lush = uColor * (0.82 + 0.3 * patches);
    vec3 dry = vec3(0.6, 0.6, 0.34);
    vec3 albedo = mix(lush, dry, smoothstep(0.55, 0.85, patches) * 0.5 +
                                     smoothstep(20.0, 70.0, above) * 0.45);
    albedo *= 0.9 + 0.2 * speckle;
    albedo = mix(albedo, vec3(0.8, 0.74, 0.55), smoothstep(1.5, 0.3, above) * 0.7);
    vec3 rock = vec3(0.5, 0.47, 0.43) * (0.85 + 0.3 * speckle);
    albedo = mix(albedo, rock, smoothstep(0.86, 0.62, n.y));
    // Fog goes into the vertex colour: one varying less and no blend per pixel.
    vColor = mix(albedo * lightAt(n), uFogColor, fogAt(aPosition));
#ifdef GRASS
    // Grain cells from a whole cell near the camera: small numbers, exact to the pixel.
    vGrass = aPosition.xyz * kGrassCellsPerUnit - uGrassOrigin;
#endif
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The near ground's grain: one hash of the world cell a pixel lies in, a handful of arithmetic
// steps and no texture lookup (a software rasteriser pays several times as much for one).
const char* kGrassFragmentShader = R"(
in vec3 vColor;
in vec3 vGrass;
uniform vec3 uGrassOrigin;
out vec4 fragColor;
void main() {
    vec2 cell = floor(vGrass.xz) + uGrassOrigin.xz;
    float g = fract(52.9829189 * fract(dot(cell, vec2(0.06711056, 0.00583715))));
    // Fades by the square of the distance from the eye, height included (seen from high up the
    // cells are finer than a pixel and would shimmer): no root per pixel.
    float contrast = clamp(kGrassFade.x - dot(vGrass, vGrass) * kGrassFade.y, 0.0, kGrassFade.z);
    fragColor = vec4(vColor * (1.0 + contrast * (g - 0.5)), 1.0);
}
)";

// The grain: its cells' size and how far from the eye it fades (world units), its
// brightness range.
constexpr float kGrassCell = 0.15f;
constexpr float kGrassFadeStart = 12.0f, kGrassFadeEnd = 45.0f;
constexpr float kGrassContrast = 0.6f;

// A float as GLSL source, to the last bit that matters.
std::string glslFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string s = text;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

constexpr int kJoinSets = 81;  // 3 ways for each of 4 edges

// Reads the four joins as base 3 digits, the first edge lowest, so each must be 0 to 2. Joins {1,
// 0, 2, 0} give 1 + 2 * 9 = 19, and `init` takes 19 apart into the same four digits.
int joinSet(const int joins[4]) {
    return joins[0] + 3 * (joins[1] + 3 * (joins[2] + 3 * joins[3]));
}

// Triangles handed to the driver between flushes, so its raster threads start on the first ones
// while later ones are still being sent.
constexpr int kTrianglesPerFlush = 1024;

}  // namespace

TerrainRenderer::~TerrainRenderer() {
    for (Field& f : fields_) freeField(f);
    if (indexBuffer_) gl::DeleteBuffers(1, &indexBuffer_);
    if (program_) gl::DeleteProgram(program_);
    if (grassProgram_) gl::DeleteProgram(grassProgram_);
}

void TerrainRenderer::prepare() {
    std::string vertex = std::string(kLightingGlsl) + kNoiseGlsl + kVertexBody;
    programBuild_ = gl::ProgramBuild("terrain", vertex.c_str(), kVertexColorFragmentShader);
    // The fade's contrast, from the square of the distance in cells: a - b * d * d, up to c.
    const float start2 = kGrassFadeStart * kGrassFadeStart, end2 = kGrassFadeEnd * kGrassFadeEnd;
    const float fadeA = kGrassContrast * end2 / (end2 - start2);
    const float fadeB = kGrassContrast * kGrassCell * kGrassCell / (end2 - start2);
    std::string grass = "#define GRASS\nconst float kGrassCellsPerUnit = " +
                        glslFloat(1.0f / kGrassCell) + ";\n" + vertex;
    std::string grassFragment = "const vec3 kGrassFade = vec3(" + glslFloat(fadeA) + ", " +
                                glslFloat(fadeB) + ", " + glslFloat(kGrassContrast) +
                                ");\n" + kGrassFragmentShader;
    grassBuild_ = gl::ProgramBuild("terrain grass", grass.c_str(), grassFragment.c_str());
}

bool TerrainRenderer::init() {
    if (!programBuild_.started()) prepare();
    program_ = programBuild_.finish();
    grassProgram_ = grassBuild_.finish();
    if (!program_ || !grassProgram_) return false;
    lighting_.locate(program_);
    colorUniform_ = gl::GetUniformLocation(program_, "uColor");
    heightRangeUniform_ = gl::GetUniformLocation(program_, "uHeightRange");
    grassLighting_.locate(grassProgram_);
    grassColorUniform_ = gl::GetUniformLocation(grassProgram_, "uColor");
    grassHeightRangeUniform_ = gl::GetUniformLocation(grassProgram_, "uHeightRange");
    grassOriginUniform_ = gl::GetUniformLocation(grassProgram_, "uGrassOrigin");
    // One index list per way the four edges join, all in one buffer.
    indexFirst_.assign(kJoinSets, 0);
    indexCount_.assign(kJoinSets, 0);
    partFirst_.assign(kJoinSets * (kParts + 1), 0);
    std::vector<uint16_t> indices;
    for (int set = 0; set < kJoinSets; ++set) {
        const int joins[4] = {set % 3, set / 3 % 3, set / 9 % 3, set / 27};
        std::vector<uint16_t> part = chunkIndices(joins, &partFirst_[set * (kParts + 1)]);
        indexFirst_[set] = static_cast<GLsizei>(indices.size());
        indexCount_[set] = static_cast<GLsizei>(part.size());
        indices.insert(indices.end(), part.begin(), part.end());
    }
    gl::GenBuffers(1, &indexBuffer_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(),
                   GL_STATIC_DRAW);
    return true;
}

// Chunks hold bare GL names and are freely copied, so they are deleted here by hand; clearing the
// list keeps them from being deleted twice.
void TerrainRenderer::freeField(Field& field) {
    for (Chunk& c : field.chunks) {
        gl::DeleteVertexArrays(1, &c.vao);
        gl::DeleteBuffers(1, &c.vbo);
    }
    field.chunks.clear();
}

// Call this before `surelyHits`, which goes through the fields without asking whether their owners
// still exist.
void TerrainRenderer::releaseGone() {
    for (auto it = fields_.begin(); it != fields_.end();) {
        if (!it->owner.get()) {
            freeField(*it);
            it = fields_.erase(it);
        } else {
            ++it;
        }
    }
}

// Builds the chunk at `level` whose first sample is (column, row); returns its index, or -1 when
// it lies off the field. Its children are built when the view first needs them.
int TerrainRenderer::build(Field& field, int level, int column, int row, float parentError) {
    const Heightfield& h = *field.heights;
    if (column >= h.columns - 1 || row >= h.rows - 1) return -1;
    const int step = 1 << level;
    std::vector<TerrainVertex> vertices(kGridVertices + 4 * kSide);
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto sampleAt = [&](int c, int r) {
        c = std::clamp(c, 0, h.columns - 1);
        r = std::clamp(r, 0, h.rows - 1);
        return h.sample(c, r);
    };
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            // Past the field's edge the samples repeat the edge: those triangles have no area.
            int c = std::min(column + i * step, h.columns - 1);
            int r = std::min(row + j * step, h.rows - 1);
            Vec3 p{h.origin.x + c * h.cellX, h.origin.y + h.sample(c, r), h.origin.z + r * h.cellZ};
            float dx = (sampleAt(c + 1, r) - sampleAt(c - 1, r)) / (2 * h.cellX);
            float dz = (sampleAt(c, r + 1) - sampleAt(c, r - 1)) / (2 * h.cellZ);
            Vec3 n = normalize(Vec3{-dx, 1, -dz});
            TerrainVertex& v = vertices[j * kSide + i];
            v = {{p.x, p.y, p.z},
                 {static_cast<int8_t>(std::lround(n.x * 127)),
                  static_cast<int8_t>(std::lround(n.y * 127)),
                  static_cast<int8_t>(std::lround(n.z * 127)), 0}};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    // How far the chunk's triangles stray from the samples between its vertices.
    float error = 0;
    if (level > 0) {
        int lastC = std::min(column + kChunkCells * step, h.columns - 1);
        int lastR = std::min(row + kChunkCells * step, h.rows - 1);
        auto at = [&](int i, int j) { return vertices[j * kSide + i].position[1]; };
        for (int r = row; r <= lastR; ++r) {
            float gz = static_cast<float>(r - row) / step;
            int j = std::min(static_cast<int>(gz), kChunkCells - 1);
            float fz = gz - j;
            for (int c = column; c <= lastC; ++c) {
                float gx = static_cast<float>(c - column) / step;
                int i = std::min(static_cast<int>(gx), kChunkCells - 1);
                float fx = gx - i;
                // The cell's two triangles meet on the diagonal from (i, j) to (i + 1, j + 1).
                float h00 = at(i, j), h11 = at(i + 1, j + 1);
                float surface = fx >= fz
                                    ? h00 + fx * (at(i + 1, j) - h00) + fz * (h11 - at(i + 1, j))
                                    : h00 + fz * (at(i, j + 1) - h00) + fx * (h11 - at(i, j + 1));
                error = std::max(error, std::fabs(surface - (h.origin.y + h.sample(c, r))));
            }
        }
    }
    // A seam opens by at most the two sides' errors; a neighbour is seldom more than one level
    // coarser, so the skirt reaches down by this chunk's error and its parent's. Deeper skirts
    // would only cost hidden pixels.
    float depth = error + (parentError >= 0 ? parentError : error) + 0.5f * field.cell;
    const int n = kChunkCells;
    for (int edge = 0; edge < 4; ++edge)
        for (int i = 0; i < kSide; ++i) {
            int c = edge == 0 || edge == 1 ? i : (edge == 2 ? 0 : n);
            int r = edge == 2 || edge == 3 ? i : (edge == 0 ? 0 : n);
            TerrainVertex v = vertices[r * kSide + c];
            v.position[1] -= depth;
            vertices[kGridVertices + edge * kSide + i] = v;
        }

    Chunk chunk;
    chunk.level = level;
    chunk.column = column;
    chunk.row = row;
    chunk.error = error;
    chunk.lo = lo;
    chunk.hi = hi;
    chunk.bottom = lo.y - depth;
    for (int p = 0; p < kParts; ++p) {
        Vec3& plo = chunk.partLo[p];
        Vec3& phi = chunk.partHi[p];
        plo = {1e30f, 1e30f, 1e30f};
        phi = {-1e30f, -1e30f, -1e30f};
        const int c0 = p % kPartsAcross * kPartCells, r0 = p / kPartsAcross * kPartCells;
        for (int j = r0; j <= r0 + kPartCells; ++j)
            for (int i = c0; i <= c0 + kPartCells; ++i) {
                const float* q = vertices[j * kSide + i].position;
                plo = {std::min(plo.x, q[0]), std::min(plo.y, q[1]), std::min(plo.z, q[2])};
                phi = {std::max(phi.x, q[0]), std::max(phi.y, q[1]), std::max(phi.z, q[2])};
            }
    }
    gl::GenVertexArrays(1, &chunk.vao);
    gl::BindVertexArray(chunk.vao);
    gl::GenBuffers(1, &chunk.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, chunk.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(TerrainVertex), vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, sizeof(TerrainVertex),
                            reinterpret_cast<void*>(offsetof(TerrainVertex, normal)));
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl::BindVertexArray(0);

    int index = static_cast<int>(field.chunks.size());
    field.chunks.push_back(chunk);
    return index;
}

// Needs a chunk above level 0. Bit 0 of k picks the column half and bit 1 the row half, the
// numbering `drawnAt` follows on its way down.
void TerrainRenderer::buildChildren(Field& field, int index) {
    Chunk c = field.chunks[index];  // a copy: building moves the chunks
    int half = (kChunkCells << c.level) / 2;
    for (int k = 0; k < 4; ++k) {
        int child = build(field, c.level - 1, c.column + (k % 2) * half, c.row + (k / 2) * half,
                          c.error);
        // Stored by index after `build` returns, since a reference taken before it could dangle.
        field.chunks[index].children[k] = child;
    }
    field.chunks[index].childrenBuilt = true;
}

// Adds to the draw list either this chunk or the listed parts of its subtree, never both, so no
// ground is drawn twice. A chunk outside the view ends the walk, and its children are not built.
void TerrainRenderer::select(Field& field, int index, const SceneView& view) {
    const Chunk& chunk = field.chunks[index];
    if (!view.frustum.boxVisible(chunk.lo, chunk.hi)) return;
    // The point of the box closest to the camera. With the camera inside the box the distance is
    // 0, so the chunk is split, down to level 0.
    Vec3 nearest{std::clamp(view.camera.x, chunk.lo.x, chunk.hi.x),
                 std::clamp(view.camera.y, chunk.lo.y, chunk.hi.y),
                 std::clamp(view.camera.z, chunk.lo.z, chunk.hi.z)};
    float dist = distance(view.camera, nearest);
    float spacing = static_cast<float>(1 << chunk.level) * field.cell;
    // The first limit bounds how large the height error looks from the camera. The second matters
    // on flat ground, whose error is 0: without it, a huge chunk could stay coarse right under the
    // camera, with light and fog worked out at very few vertices.
    if (chunk.level == 0 ||
        (chunk.error <= kErrorPerDistance * dist && spacing <= kSpacingPerDistance * dist)) {
        drawList_.push_back({dist, index});
        return;
    }
    if (!chunk.childrenBuilt) buildChildren(field, index);
    // Read afresh from the field, as `chunk` may dangle once children have been built; the copy
    // also outlives the recursion below, which can build more.
    const int children[4] = {field.chunks[index].children[0], field.chunks[index].children[1],
                             field.chunks[index].children[2], field.chunks[index].children[3]};
    for (int child : children)
        if (child >= 0) select(field, child, view);
}

void TerrainRenderer::draw(Terrain& terrain, ObjectHandle owner, const SceneView& view,
                           const OcclusionGrid& occlusion, bool inParts) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const Field& f) { return f.owner == owner; });
    if (it == fields_.end()) {
        Field field;
        field.owner = owner;
        field.heights = &terrain.heights();
        const Heightfield& h = *field.heights;
        if (h.columns < 2 || h.rows < 2) return;
        field.cell = std::max(h.cellX, h.cellZ);
        auto [lo, hi] = std::minmax_element(h.heights.begin(), h.heights.end());
        field.lowest = h.origin.y + *lo;
        field.highest = h.origin.y + *hi;
        field.lo = h.origin;
        field.hi = {h.origin.x + (h.columns - 1) * h.cellX, 0, h.origin.z + (h.rows - 1) * h.cellZ};
        int level = 0;
        while (kChunkCells * (1 << level) < std::max(h.columns, h.rows) - 1) ++level;
        build(field, level, 0, 0, -1);
        measureBlocks(field);
        logLine("renderer: terrain " + safeQuote(owner.get()->name()) + " in chunks of up to " +
                std::to_string(level + 1) + " levels");
        fields_.push_back(std::move(field));
        it = fields_.end() - 1;
    }
    Field& field = *it;
    if (field.chunks.empty()) return;

    drawList_.clear();
    select(field, 0, view);
    // Near chunks first, so the depth test rejects what they hide.
    std::sort(drawList_.begin(), drawList_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    drawnLevel_.assign(field.chunks.size(), -1);
    field.drawnError = 0;
    for (const auto& [dist, index] : drawList_) {
        drawnLevel_[index] = field.chunks[index].level;
        field.drawnError = std::max(field.drawnError, field.chunks[index].error);
    }

    float range = std::max(field.highest - field.lowest, 1.0f);
    auto use = [&](GLuint program, const LightingUniforms& lighting, GLint color,
                   GLint heightRange) {
        gl::UseProgram(program);
        lighting.apply(view);
        gl::Uniform3f(color, terrain.color.x, terrain.color.y, terrain.color.z);
        gl::Uniform2f(heightRange, field.lowest, 1.0f / range);
    };
    // The grain's program for the chunks that come within its reach across the ground.
    auto grainy = [&](const Chunk& c) {
        float dx = std::max({c.lo.x - view.camera.x, view.camera.x - c.hi.x, 0.0f});
        float dz = std::max({c.lo.z - view.camera.z, view.camera.z - c.hi.z, 0.0f});
        return dx * dx + dz * dz < kGrassFadeEnd * kGrassFadeEnd;
    };
    // Those first, near to far still, so the program changes once.
    auto far = std::stable_partition(drawList_.begin(), drawList_.end(), [&](const auto& d) {
        return grainy(field.chunks[d.second]);
    });
    if (far != drawList_.begin()) {
        use(grassProgram_, grassLighting_, grassColorUniform_, grassHeightRangeUniform_);
        gl::Uniform3f(grassOriginUniform_, std::floor(view.camera.x / kGrassCell),
                      view.camera.y / kGrassCell, std::floor(view.camera.z / kGrassCell));
    }
    int unflushed = 0;
    for (auto d = drawList_.begin(); d != drawList_.end(); ++d) {
        if (d == far) use(program_, lighting_, colorUniform_, heightRangeUniform_);
        const int index = d->second;
        const Chunk& chunk = field.chunks[index];
        // A hidden chunk still counts as drawn for its neighbours' joins: their pixels stay
        // the same, and its own would all be hidden.
        if (occlusion.boxHidden({chunk.lo.x, chunk.bottom, chunk.lo.z}, chunk.hi)) continue;
        ++chunksDrawn_;
        const int triangles = drawVisibleParts(chunk, joins(field, chunk), occlusion);
        trianglesDrawn_ += triangles;
        unflushed += triangles;
        if (inParts && unflushed >= kTrianglesPerFlush) {
            gl::Flush();
            unflushed = 0;
        }
    }
    gl::BindVertexArray(0);
}

int TerrainRenderer::drawVisibleParts(const Chunk& chunk, int set, const OcclusionGrid& occlusion) {
    gl::BindVertexArray(chunk.vao);
    const int* starts = &partFirst_[set * (kParts + 1)];
    int triangles = 0;
    auto send = [&](int from, int to) {
        if (to <= from) return;
        gl::DrawElements(GL_TRIANGLES, to - from, GL_UNSIGNED_SHORT,
                         reinterpret_cast<void*>((indexFirst_[set] + from) * sizeof(uint16_t)));
        triangles += (to - from) / 3;
        ++drawCalls_;
    };
    // Runs of parts in view in one draw each; the skirts end the last run.
    int from = 0;
    for (int p = 0; p < kParts; ++p) {
        if (!occlusion.boxHidden(chunk.partLo[p], chunk.partHi[p])) continue;
        send(from, starts[p]);
        from = starts[p + 1];
    }
    send(from, indexCount_[set]);
    return triangles;
}

// A cautious test: true means the ray meets the ground within `reach`, false means only that this
// is not known. The ray need not be unit length, so t is multiplied by its length before it is
// compared.
bool TerrainRenderer::surelyHits(Vec3 eye, Vec3 ray, float reach) const {
    for (const Field& f : fields_) {
        // A level or rising ray never gets down to the lowest ground, and passing over it here
        // also keeps ray.y = 0 out of the division below. From height 50 over lowest ground at 10,
        // a ray.y of -0.5 gives t = 80.
        if (f.chunks.empty() || ray.y >= 0 || eye.y <= f.lowest) continue;
        // Where the ray gets down to the lowest ground it must have met the surface already.
        float t = (f.lowest - eye.y) / ray.y;
        Vec3 p = eye + ray * t;
        if (t * length(ray) < reach && p.x >= f.lo.x && p.x <= f.hi.x && p.z >= f.lo.z &&
            p.z <= f.hi.z)
            return true;
    }
    return false;
}

void TerrainRenderer::measureBlocks(Field& field) {
    const Heightfield& h = *field.heights;
    field.blockColumns = (h.columns - 2) / kChunkCells + 1;
    field.blockRows = (h.rows - 2) / kChunkCells + 1;
    field.blockLow.assign(field.blockColumns * field.blockRows, 1e30f);
    field.blockHigh.assign(field.blockColumns * field.blockRows, -1e30f);
    for (int by = 0; by < field.blockRows; ++by)
        for (int bx = 0; bx < field.blockColumns; ++bx) {
            float& low = field.blockLow[by * field.blockColumns + bx];
            float& high = field.blockHigh[by * field.blockColumns + bx];
            for (int r = by * kChunkCells; r <= std::min((by + 1) * kChunkCells, h.rows - 1); ++r)
                for (int c = bx * kChunkCells;
                     c <= std::min((bx + 1) * kChunkCells, h.columns - 1); ++c) {
                    low = std::min(low, h.origin.y + h.sample(c, r));
                    high = std::max(high, h.origin.y + h.sample(c, r));
                }
        }
}

// A drawn chunk's surface over a cell lies within its error of the cell's corner samples (its
// triangles' edges run along the cells' edges and diagonals), so over a block it is at least
// the block's lowest sample less the largest error drawn. A ray that starts above the surface
// and gets below that somewhere has met it on the way, inside the view, so drawn there.
bool TerrainRenderer::surelyCovers(Vec3 eye, const Vec3 corners[4], float reach,
                                   float near) const {
    for (const Field& f : fields_) {
        if (f.chunks.empty() || f.blockLow.empty()) continue;
        const Heightfield& h = *f.heights;
        const float blockX = kChunkCells * h.cellX, blockZ = kChunkCells * h.cellZ;
        auto blockAt = [&](float x, float z, int& bx, int& by) {
            bx = static_cast<int>(std::floor((x - h.origin.x) / blockX));
            by = static_cast<int>(std::floor((z - h.origin.z) / blockZ));
        };
        if (eye.x <= f.lo.x || eye.x >= f.hi.x || eye.z <= f.lo.z || eye.z >= f.hi.z) continue;
        // The eye above the surface around it, by more than the near plane's reach.
        int ex, ez;
        blockAt(eye.x, eye.z, ex, ez);
        float around = -1e30f;
        for (int by = std::max(ez - 1, 0); by <= std::min(ez + 1, f.blockRows - 1); ++by)
            for (int bx = std::max(ex - 1, 0); bx <= std::min(ex + 1, f.blockColumns - 1); ++bx)
                around = std::max(around, f.blockHigh[by * f.blockColumns + bx]);
        float longest = 0;
        for (int i = 0; i < 4; ++i) longest = std::max(longest, length(corners[i]));
        if (eye.y <= around + f.drawnError + near * longest) continue;
        // At a view depth the rays between the corners make a flat quad, highest at a corner.
        for (float t = 2.0f; t < reach; t *= 1.25f) {
            float top = -1e30f;
            Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
            for (int i = 0; i < 4; ++i) {
                Vec3 p = eye + corners[i] * t;
                top = std::max(top, p.y);
                lo = {std::min(lo.x, p.x), 0, std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), 0, std::max(hi.z, p.z)};
            }
            if (top >= f.highest) continue;
            if (lo.x < f.lo.x || hi.x > f.hi.x || lo.z < f.lo.z || hi.z > f.hi.z) break;
            int x0, z0, x1, z1;
            blockAt(lo.x, lo.z, x0, z0);
            blockAt(hi.x, hi.z, x1, z1);
            x0 = std::max(x0, 0), z0 = std::max(z0, 0);
            x1 = std::min(x1, f.blockColumns - 1), z1 = std::min(z1, f.blockRows - 1);
            if ((x1 - x0 + 1) * (z1 - z0 + 1) > 64) continue;
            float low = 1e30f;
            for (int by = z0; by <= z1; ++by)
                for (int bx = x0; bx <= x1; ++bx)
                    low = std::min(low, f.blockLow[by * f.blockColumns + bx]);
            if (top < low - f.drawnError) return true;
        }
    }
    return false;
}

// The drawn chunk that holds sample (column, row), found from the root down; -1 when none is.
int TerrainRenderer::drawnAt(const Field& field, int column, int row) const {
    int index = 0;
    while (index >= 0) {
        // At most one chunk on the way down from the root is drawn, so the first one found is the
        // answer.
        if (drawnLevel_[index] >= 0) return index;
        const Chunk& c = field.chunks[index];
        // Reached when the chunk at this place was left out as not visible.
        if (c.level == 0) return -1;
        int half = kChunkCells << (c.level - 1);
        int k = (column >= c.column + half ? 1 : 0) + (row >= c.row + half ? 2 : 0);
        index = c.children[k];
    }
    return -1;
}

int TerrainRenderer::joins(const Field& field, const Chunk& chunk) const {
    // A seam can only open where the chunk beyond is drawn at another level, or where there is
    // none (the field's border, or a chunk outside the view). One level coarser beyond: this
    // chunk stitches its edge to it, and the coarser one, finding this one beyond, leaves its
    // edge open. Further apart, both hang skirts, as at the border.
    const int span = kChunkCells << chunk.level, mid = span / 2;
    // One sample outside the middle of each edge; on the far sides that is the first sample of the
    // next chunk, so it starts at span, not span + 1.
    const int beyond[4][2] = {{chunk.column + mid, chunk.row - 1},
                              {chunk.column + mid, chunk.row + span},
                              {chunk.column - 1, chunk.row + mid},
                              {chunk.column + span, chunk.row + mid}};
    const Heightfield& h = *field.heights;
    int joins[4];
    for (int edge = 0; edge < 4; ++edge) {
        auto [c, r] = beyond[edge];
        // The same limit as in `build`: the last column and row of samples start no cell.
        bool inside = c >= 0 && r >= 0 && c < h.columns - 1 && r < h.rows - 1;
        int other = inside ? drawnAt(field, c, r) : -1;
        // Nothing drawn beyond counts as two levels apart, which leads to a skirt.
        int apart = other < 0 ? 2 : field.chunks[other].level - chunk.level;
        joins[edge] = apart == 1 ? kStitch : apart == 0 || apart == -1 ? kOpen : kSkirt;
    }
    return joinSet(joins);
}

}  // namespace updraft::render
