/*
 * Turns queued shadow discs into triangles on the CPU and draws them together in one blended call.
 * add() samples the ground and appends six floats per vertex to vertices_; draw() uploads that
 * list and empties it. init() must have succeeded before draw(), which uses the program, vertex
 * array and buffer made there.
 */
#include "engine/render/blob_shadow_renderer.h"

#include <algorithm>
#include <string>

namespace updraft::render {
namespace {

// Cells along each side of a disc's grid: enough to follow the ground's cells under it.
constexpr int kCells = 6;

const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aDisc;  // u, v across the disc (-1..1), darkness
uniform mat4 uViewProjection;
out vec3 vDisc;
void main() {
    // Drawn a little nearer along the view ray: it stays in place on screen, and in front of
    // the ground it lies on whatever detail the ground is drawn at.
    vec3 toEye = uCamera - aPosition;
    float d = length(toEye);
    vec3 p = aPosition + toEye * (min(0.2 + 0.03 * d, 0.5 * d) / max(d, 1e-4));
    vDisc = vec3(aDisc.xy, aDisc.z * (1.0 - fogAt(aPosition)));
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Full darkness out to 0.3 of the radius, then a smooth fall to nothing at 1. The grid's square
// corners lie at up to 1.41, so they come out transparent and the square reads as a disc.
const char* kFragmentShader = R"(
in vec3 vDisc;
out vec4 fragColor;
void main() {
    float a = vDisc.z * (1.0 - smoothstep(0.3, 1.0, length(vDisc.xy)));
    fragColor = vec4(0.04, 0.05, 0.08, a);
}
)";

}  // namespace

BlobShadowRenderer::~BlobShadowRenderer() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
}

void BlobShadowRenderer::prepare() {
    std::string vertex = std::string(kLightingGlsl) + kVertexBody;
    programBuild_ = gl::ProgramBuild("blob shadow", vertex.c_str(), kFragmentShader);
}

bool BlobShadowRenderer::init() {
    if (!programBuild_.started()) prepare();
    program_ = programBuild_.finish();
    if (!program_) return false;
    lighting_.locate(program_);
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so vbo_ has to be bound first. Each
    // vertex is six floats: position at 0, disc values three floats in.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::BindVertexArray(0);
    return true;
}

void BlobShadowRenderer::add(float x, float z, float radius, float darkness,
                             const GroundHeight& ground) {
    // Heights are asked once per grid point, 49 calls, and shared by the 216 vertices of the 72
    // triangles.
    float heights[kCells + 1][kCells + 1];
    auto across = [](int i) { return -1.0f + 2.0f * static_cast<float>(i) / kCells; };
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
            heights[j][i] = ground(x + across(i) * radius, z + across(j) * radius);
    auto point = [&](int i, int j) {
        vertices_.insert(vertices_.end(),
                         {x + across(i) * radius, heights[j][i], z + across(j) * radius, across(i),
                          across(j), std::clamp(darkness, 0.0f, 1.0f)});
    };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            point(i, j), point(i + 1, j), point(i + 1, j + 1);
            point(i, j), point(i + 1, j + 1), point(i, j + 1);
        }
}

void BlobShadowRenderer::draw(const SceneView& view) {
    drawCalls_ = 0;
    if (vertices_.empty()) return;
    gl::UseProgram(program_);
    lighting_.apply(view);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(float), vertices_.data(),
                   GL_STREAM_DRAW);
    // Without depth writes, overlapping discs do not hide one another.
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 6));
    ++drawCalls_;
    // Depth writes must come back on: a later depth clear obeys the mask too.
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    gl::BindVertexArray(0);
    vertices_.clear();
}

}  // namespace updraft::render
