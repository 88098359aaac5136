#pragma once
// Layered screen pictures (a layout of several pieces: a HUD panel's frame, value box and
// caption) drawn once into a picture of their drawn size and then drawn as one quad a frame,
// so each screen pixel is shaded and blended once rather than once per layer. One is made per
// picture, size and place within a pixel (so its pixels fall on the screen's); the pieces are
// blended into it as they would be over the screen, its alpha kept with the colour
// premultiplied, so drawing it over the screen (ONE, ONE_MINUS_SRC_ALPHA) gives the same
// picture within rounding. Kept until released, like the pictures they are made of.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/gl_api.h"

namespace updraft::render {

class ComposedPictures {
public:
    ComposedPictures() = default;
    ~ComposedPictures();
    ComposedPictures(const ComposedPictures&) = delete;
    ComposedPictures& operator=(const ComposedPictures&) = delete;

    // The texture made for `key`, marked as used at `stamp`; 0 when there is none yet.
    GLuint find(const std::string& key, uint64_t stamp);
    // Makes the texture for `key`, width x height pixels, clears it to transparent and binds
    // it as the framebuffer with its viewport; the caller draws the pieces, then calls end().
    // 0 (once logged) when this context cannot draw into a texture: pieces are drawn as they
    // are.
    GLuint begin(const std::string& key, int width, int height, uint64_t stamp);
    // Binds the framebuffer and viewport that were bound before begin() again.
    void end();
    // Frees those last used before `stamp`; returns how many.
    int releaseUsedBefore(uint64_t stamp);

private:
    struct Entry {
        GLuint texture = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    GLuint framebuffer_ = 0;
    GLint before_ = 0;
    GLint viewport_[4] = {};
    bool checked_ = false;  // a first one was made and found complete
    bool unusable_ = false;
};

}  // namespace updraft::render
