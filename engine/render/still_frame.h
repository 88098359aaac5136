#pragma once
// A still frame (a menu, a pause, a result screen) costs one copy instead of a whole draw:
// once a frame is the same as the last one (its scene, GUI and ads), it is drawn into an
// offscreen picture, which later frames copy to the screen for as long as they stay the same.
// On a software rasteriser the copy costs a fraction of drawing the terrain again.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/gl_api.h"

namespace updraft::render {

// Everything a frame's picture depends on, as bytes: equal keys, equal pictures.
class FrameKey {
public:
    void clear() { bytes_.clear(); }
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        append(&value, sizeof value);
    }
    void add(const std::string& text) {
        add(text.size());
        append(text.data(), text.size());
    }
    template <class T>
    void addAll(const std::vector<T>& items) {
        static_assert(std::is_trivially_copyable_v<T>);
        add(items.size());
        append(items.data(), items.size() * sizeof(T));
    }
    bool operator==(const FrameKey& other) const { return bytes_ == other.bytes_; }

private:
    void append(const void* data, size_t size) {
        // resize and copy rather than insert: GCC 12 at -O3 warns falsely about the inlined insert
        size_t at = bytes_.size();
        bytes_.resize(at + size);
        if (size) std::memcpy(bytes_.data() + at, data, size);
    }
    std::vector<uint8_t> bytes_;  // keeps its capacity from frame to frame
};

class StillFrame {
public:
    StillFrame() = default;
    ~StillFrame();
    StillFrame(const StillFrame&) = delete;
    StillFrame& operator=(const StillFrame&) = delete;

    // What to do with this frame's scene.
    enum class Use {
        Draw,     // draw it to the screen as usual
        Capture,  // draw it into the offscreen picture (now bound), then `show`
        Reuse,    // draw nothing: `show` the picture drawn before
    };
    // Keeps `key` for the next frame's comparison; `key` may come back holding older bytes.
    Use begin(FrameKey& key, int width, int height);
    // Copies the picture to the screen, which is bound again.
    void show();
    // Off: every frame is drawn (for comparing pictures).
    void setEnabled(bool on) { enabled_ = on; }
    // Whether copies may be made: on, and the context has not refused one. When not, `begin`
    // always says Draw and needs no key.
    bool usable() const { return enabled_ && !unusable_; }

private:
    bool makeTarget(int width, int height);
    void freeTarget();

    bool enabled_ = true;
    bool unusable_ = false;  // the context cannot copy an offscreen picture to the screen
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    FrameKey last_, captured_;
    bool haveCapture_ = false;
};

}  // namespace updraft::render
