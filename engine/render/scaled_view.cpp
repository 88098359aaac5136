#include "engine/render/scaled_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"

namespace updraft::render {

namespace {

// One triangle over the whole drawable; the picture's texel centres fall where bilinear
// filtering spreads them evenly.
// The scene fills the picture's lower left corner, uScale of it each way; uLast is the centre
// of that corner's last texel, past which nothing is sampled.
const char* kVertexShader = R"(
uniform vec2 uScale;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner * uScale;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
uniform sampler2D uScene;
uniform vec2 uLast;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, min(vUv, uLast)).rgb, 1.0); }
)";

}  // namespace

ScaledView::~ScaledView() {
    freeTarget();
    if (program_) gl::DeleteProgram(program_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

void ScaledView::scaledSize(int width, int height, float scale, int& scaledWidth,
                            int& scaledHeight) {
    // At least 1 pixel, as a tiny drawable can round to nothing: 8 at 0.05 is 0.4, so 0.
    scaledWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    scaledHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
}

void ScaledView::freeTarget() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (color_) gl::DeleteTextures(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

void ScaledView::prepare() {
    programBuild_ = gl::ProgramBuild("scaled view", kVertexShader, kFragmentShader);
}

bool ScaledView::makeTarget(int width, int height) {
    // A smaller scale is drawn into the corner of the picture there is: a new picture at each
    // change of scale held a browser's page for seconds. One much larger than needed (the
    // drawable shrank) is made again.
    if (framebuffer_ && width <= targetWidth_ && height <= targetHeight_ &&
        static_cast<int64_t>(width) * height * 4 >= static_cast<int64_t>(targetWidth_) * targetHeight_)
        return true;
    freeTarget();
    // Errors and the framebuffer's status are asked of the first target only: each question
    // waits for the GPU to finish every frame queued before it (in a browser, several frames'
    // worth), and a later target differs from the first only in size.
    for (int i = 0; !checked_ && i < 8 && gl::GetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors are not this target's
    if (!program_) {
        if (!programBuild_.started()) prepare();
        program_ = programBuild_.finish();
        if (!program_) return false;
        gl::UseProgram(program_);
        gl::Uniform1i(gl::GetUniformLocation(program_, "uScene"), 0);
        scaleUniform_ = gl::GetUniformLocation(program_, "uScale");
        lastUniform_ = gl::GetUniformLocation(program_, "uLast");
        gl::GenVertexArrays(1, &vao_);
    }
    GLint before = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    gl::GenTextures(1, &color_);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete =
        checked_ || gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before));
    gl::BindTexture(GL_TEXTURE_2D, 0);
    if (!complete || (!checked_ && gl::GetError() != GL_NO_ERROR)) {
        logLine("renderer: the 3D view is drawn at full size (no offscreen picture here)");
        freeTarget();
        unusable_ = true;
        return false;
    }
    checked_ = true;
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
}

bool ScaledView::begin(int width, int height, int scaledWidth, int scaledHeight) {
    if (unusable_ || !makeTarget(scaledWidth, scaledHeight)) return false;
    width_ = width;
    height_ = height;
    usedWidth_ = scaledWidth;
    usedHeight_ = scaledHeight;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &output_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The scene's depth clear keeps to the corner it is drawn in.
    if (scaledWidth < targetWidth_ || scaledHeight < targetHeight_) {
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(0, 0, scaledWidth, scaledHeight);
    }
    // The scene covers every pixel (the sky where nothing else is) and clears depth: the last
    // frame's picture is never read back in.
    if (gl::InvalidateFramebuffer) {
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        gl::InvalidateFramebuffer(GL_FRAMEBUFFER, 2, both);
    }
    return true;
}

void ScaledView::finish() {
    // The scene's depth is done with: never written out of a tiled GPU's tiles.
    if (gl::InvalidateFramebuffer) {
        const GLenum depth[] = {GL_DEPTH_ATTACHMENT};
        gl::InvalidateFramebuffer(GL_FRAMEBUFFER, 1, depth);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output_));
    gl::Viewport(0, 0, width_, height_);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::UseProgram(program_);
    const float tw = static_cast<float>(targetWidth_), th = static_cast<float>(targetHeight_);
    gl::Uniform2f(scaleUniform_, static_cast<float>(usedWidth_) / tw,
                  static_cast<float>(usedHeight_) / th);
    gl::Uniform2f(lastUniform_, (static_cast<float>(usedWidth_) - 0.5f) / tw,
                  (static_cast<float>(usedHeight_) - 0.5f) / th);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
}

}  // namespace updraft::render
