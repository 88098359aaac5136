/*
 * Compiles the mesh programs, uploads primitive shapes and draws them in instanced batches.
 * prepare() starts three programs that share one vertex shader, and init() must finish them before
 * the first draw(). mesh() builds a shape once, caches it and hands back its key; the batches
 * given to draw() must be filed under such keys, because draw() looks the mesh up by them. All of
 * a frame's instances go into one buffer, and each batch reads its own stretch of it.
 */
#include "engine/render/mesh_batches.h"

#include <cstddef>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace updraft::render {

namespace {

// lightAt, fogAt and uFogColor are not declared here: prepare() puts kLightingGlsl in front of
// this text. Locations 0 to 2 advance per vertex and 3 to 7 per instance, and must match the
// numbers used in mesh() and draw().
const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vFog;
out vec4 vFogged;  // the colour with its fog, for meshes without a picture
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of rotation * scale: divide by the squared axis lengths.
    vec3 scale2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz),
                       dot(aModel2.xyz, aModel2.xyz));
    vec3 normal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
    vColor = vec4(aColor.rgb * lightAt(normal), aColor.a);
    vFog = fogAt(world.xyz);
    vFogged = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a);
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// What the mesh vertex shader hands the fragment shaders of pictures and windows.
const char* kMeshFragmentInputs = R"(
uniform vec3 uFogColor;
in vec2 vUv;
in vec4 vColor;
in float vFog;
out vec4 fragColor;
)";

const char* kMeshFragmentBody = R"(
uniform sampler2D uTexture;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    fragColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";

// Meshes without a picture skip the texture fetch: on a software rasteriser it is a good part
// of their cost per pixel.
const char* kPlainMeshFragmentShader = R"(
in vec4 vFogged;
out vec4 fragColor;
void main() { fragColor = vFogged; }
)";

// A building's windows, worked out per pixel from where it is on a side: u across the side
// (-0.5 to 0.5), v up it in floors. A band per floor, from 30 % to 78 % of its height, 8 % in
// from each corner, at 38 % of the wall's colour; the roof sits outside the band (u = 0.5).
// Where floors are thinner than about two pixels they blend into their mean tone, which keeps
// far buildings from flickering.
const char* kWindowsFragmentBody = R"(
void main() {
    float f = fract(vUv.y);
    float window = step(abs(vUv.x), 0.42) * step(0.3, f) * step(f, 0.78);
    const float kDark = 0.62, kMean = 1.0 - 0.84 * 0.48 * kDark;
    float blend = clamp(fwidth(vUv.y) * 2.0 - 0.5, 0.0, 1.0);
    float tint = mix(1.0 - window * kDark, kMean, blend);
    fragColor = vec4(mix(vColor.rgb * tint, uFogColor, vFog), vColor.a);
}
)";

}  // namespace

// Needs the GL context still current. Programs that init() never got to are zero and are skipped.
MeshBatches::~MeshBatches() {
    for (auto& [key, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
    for (GLuint program : programs_)
        if (program) gl::DeleteProgram(program);
}

void MeshBatches::prepare() {
    std::string meshVertex = std::string(kLightingGlsl) + kMeshVertexBody;
    // The order follows the Shading enum, since draw() indexes programs_ by it: picture, plain,
    // windows.
    const char* names[kShadings] = {"mesh", "plain mesh", "building"};
    const std::string fragments[kShadings] = {std::string(kMeshFragmentInputs) + kMeshFragmentBody,
                                              kPlainMeshFragmentShader,
                                              std::string(kMeshFragmentInputs) +
                                                  kWindowsFragmentBody};
    for (int i = 0; i < kShadings; ++i)
        builds_[i] = gl::ProgramBuild(names[i], meshVertex.c_str(), fragments[i].c_str());
}

bool MeshBatches::init() {
    // prepare() starts all the builds in one loop, so the first one speaks for the rest.
    if (!builds_[0].started()) prepare();
    for (int i = 0; i < kShadings; ++i) {
        programs_[i] = builds_[i].finish();
        if (!programs_[i]) return false;
        lighting_[i].locate(programs_[i]);
    }
    gl::UseProgram(programs_[kPicture]);
    // A sampler's unit is kept by the program, so setting it once is enough; unit 0 matches the
    // GL_TEXTURE0 that draw() selects.
    gl::Uniform1i(gl::GetUniformLocation(programs_[kPicture], "uTexture"), 0);
    gl::GenBuffers(1, &instanceVbo_);
    return true;
}

// The key joins the shape's name with its sizes (torus) or floor count (building) and the detail:
// a torus of radius 1.5 and thickness 0.25 at coarse detail becomes "torus 1.5 0.25 coarse". The
// returned pointer stays good as more shapes are added, because std::map does not move its
// elements.
const GpuMesh* MeshBatches::mesh(const MeshRenderer& renderer, RoundDetail detail,
                                 std::string& key) {
    key = renderer.mesh;
    if (renderer.mesh == "torus") {
        char shape[64];
        std::snprintf(shape, sizeof shape, "torus %g %g", renderer.radius, renderer.thickness);
        key = shape;
    } else if (renderer.mesh == "building") {
        key = "building " + std::to_string(renderer.floors);
    }
    if (detail == RoundDetail::Coarse) key += " coarse";
    if (detail == RoundDetail::Fine) key += " fine";
    if (auto it = meshes_.find(key); it != meshes_.end()) return &it->second;
    MeshData data = buildPrimitive(renderer.mesh, renderer.radius, renderer.thickness,
                                   roundSegments(detail), renderer.floors);
    // Nothing is cached for an unknown shape, so each request tries to build it again, but
    // unknownMeshes_ keeps the log to one line per name.
    if (data.indices.empty()) {
        if (!unknownMeshes_[renderer.mesh]) {
            unknownMeshes_[renderer.mesh] = true;
            logLine("renderer: no mesh \"" + safeQuote(renderer.mesh) + "\" (on " +
                    safeQuote(renderer.object().name()) + ")");
        }
        return nullptr;
    }
    GpuMesh m;
    m.windows = renderer.mesh == "building";
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    m.boundingRadius = data.boundingRadius;
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    gl::GenBuffers(1, &m.ibo);
    // The vertex array records this binding, so it must be made while m.vao is bound; draw() then
    // binds only the vertex array to get the indices.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint16_t),
                   data.indices.data(), GL_STATIC_DRAW);
    // These attributes step once per instance. Their pointers are left to draw(), because the
    // offset into the shared buffer differs per batch.
    for (GLuint loc = 3; loc <= 7; ++loc) {
        gl::EnableVertexAttribArray(loc);
        gl::VertexAttribDivisor(loc, 1);
    }
    gl::BindVertexArray(0);
    return &(meshes_[key] = m);
}

void MeshBatches::draw(const SceneView& view, const Batches& lists, TextureCache& textures,
                       uint64_t stamp, RenderStats& stats) {
    // The lists are joined in map order, the same order the drawing loop walks, so a running count
    // is enough to find each batch.
    instances_.clear();
    for (auto& [key, list] : lists) instances_.insert(instances_.end(), list.begin(), list.end());
    if (instances_.empty()) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(Instance), instances_.data(),
                   GL_STREAM_DRAW);
    // Zero matches no built program, so the first batch drawn binds one and applies the view to
    // it. Later batches redo that only when the program changes.
    GLuint program = 0;
    gl::ActiveTexture(GL_TEXTURE0);
    size_t first = 0;
    for (auto& [key, list] : lists) {
        if (list.empty()) continue;
        const GpuMesh& m = meshes_[key.first];
        bool plain = key.second.empty();
        // A picture takes precedence, so a building with one is drawn without the window pattern.
        Shading shading = !plain ? kPicture : m.windows ? kWindows : kPlain;
        if (programs_[shading] != program) {
            program = programs_[shading];
            gl::UseProgram(program);
            lighting_[shading].apply(view);
        }
        gl::BindVertexArray(m.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Points the matrix columns at this batch's first instance. An Instance is 20 floats, 80
        // bytes: after a batch of 3, first is 3, so column 2 starts at 240 + 32 = 272 and the
        // colour at 240 + 64 = 304.
        for (GLuint column = 0; column < 4; ++column)
            gl::VertexAttribPointer(
                3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                reinterpret_cast<void*>(first * sizeof(Instance) + column * 4 * sizeof(float)));
        gl::VertexAttribPointer(
            7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(first * sizeof(Instance) + offsetof(Instance, color)));
        if (!plain) gl::BindTexture(GL_TEXTURE_2D, textures.get(key.second, stamp).id);
        gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                  static_cast<GLsizei>(list.size()));
        ++stats.drawCalls;
        // Three indices make a triangle: 36 indices drawn for 10 instances add 120.
        stats.triangles += m.indexCount / 3 * static_cast<int>(list.size());
        first += list.size();
    }
    gl::BindVertexArray(0);
}

}  // namespace updraft::render
