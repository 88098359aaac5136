#include "engine/render/still_frame.h"

#include <utility>

#include "engine/core/log.h"

namespace updraft::render {

StillFrame::~StillFrame() {
    freeTarget();
}

void StillFrame::freeTarget() {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    for (GLuint b : {color_, depth_})
        if (b) gl::DeleteRenderbuffers(1, &b);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
    haveCapture_ = false;
}

bool StillFrame::makeTarget(int width, int height) {
    if (framebuffer_ && width == width_ && height == height_) return true;
    freeTarget();
    // A multisampled screen cannot take a copy of a single-sampled picture.
    GLint samples = 0;
    gl::GetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    for (int i = 0; i < 8 && gl::GetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors are not this target's
    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::GenRenderbuffers(1, &color_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    width_ = width;
    height_ = height;
    bool usable = samples == 0 && status == GL_FRAMEBUFFER_COMPLETE &&
                  gl::GetError() == GL_NO_ERROR;
    // A trial copy, which this frame's scene then covers: some screens refuse one.
    if (usable) show();
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!usable && !unusable_)
        logLine("renderer: still views are drawn every frame (no offscreen picture here)");
    if (!usable || unusable_) {
        freeTarget();
        unusable_ = true;
        return false;
    }
    return true;
}

StillFrame::Use StillFrame::begin(FrameKey& key, int width, int height) {
    if (!usable()) return Use::Draw;
    if (haveCapture_ && width == width_ && height == height_ && key == captured_)
        return Use::Reuse;
    haveCapture_ = false;
    // A view that changes every frame is drawn straight to the screen: the copy would only
    // add to its cost.
    if (!(key == last_)) {
        std::swap(last_, key);  // no copy on a frame that moves
        return Use::Draw;
    }
    if (!makeTarget(width, height)) return Use::Draw;
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    captured_ = key;
    haveCapture_ = true;
    return Use::Capture;
}

void StillFrame::show() {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (GLenum error = gl::GetError(); error != GL_NO_ERROR && !unusable_) {
        logLine("renderer: copying a still view failed (GL error " + std::to_string(error) +
                "); still views are drawn every frame");
        unusable_ = true;
        haveCapture_ = false;
    }
}

}  // namespace updraft::render
