/*
 * Keeps finished textures by key and fills new ones through one shared framebuffer. When find()
 * gives 0, begin() makes the texture and redirects drawing into it, and end() puts back the
 * framebuffer and viewport that begin() saved. The stamp of the last use decides what
 * releaseUsedBefore() frees.
 */
#include "engine/render/composed_pictures.h"

#include "engine/core/log.h"
#include "engine/render/texture_cache.h"

namespace updraft::render {

ComposedPictures::~ComposedPictures() {
    for (auto& [key, e] : entries_) gl::DeleteTextures(1, &e.texture);
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
}

GLuint ComposedPictures::find(const std::string& key, uint64_t stamp) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    it->second.lastUsed = stamp;
    return it->second.texture;
}

GLuint ComposedPictures::begin(const std::string& key, int width, int height, uint64_t stamp) {
    if (unusable_ || width <= 0 || height <= 0) return 0;
    // The saved state is a single set of members, so begin() and end() pairs cannot nest.
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &before_);
    gl::GetIntegerv(GL_VIEWPORT, viewport_);
    // Errors and the status are asked of the first only: each question waits for the GPU.
    for (int i = 0; !checked_ && i < 8 && gl::GetError() != GL_NO_ERROR; ++i) {
    }  // earlier errors are not this one's
    GLuint texture = makeTexture(width, height, nullptr, nullptr);
    // Drawn pixel for pixel onto the screen: no filtering needed.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!framebuffer_) gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (!checked_ && (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
                      gl::GetError() != GL_NO_ERROR)) {
        logLine("renderer: layered pictures are drawn layer by layer (no drawing into a texture)");
        // From here on begin() returns 0 before any GL call. end() runs first, so the caller's
        // framebuffer is bound again before the texture goes.
        unusable_ = true;
        end();
        gl::DeleteTextures(1, &texture);
        return 0;
    }
    checked_ = true;
    // The key should have no entry yet: assigning replaces the old texture's name without deleting
    // it.
    entries_[key] = {texture, stamp};
    gl::Viewport(0, 0, width, height);
    gl::ClearColor(0, 0, 0, 0);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    return texture;
}

void ComposedPictures::end() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(before_));
    gl::Viewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

int ComposedPictures::releaseUsedBefore(uint64_t stamp) {
    int released = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Strictly older only: with stamp 7, an entry last used at 6 goes and one used at 7 stays.
        if (it->second.lastUsed < stamp) {
            gl::DeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

}  // namespace updraft::render
