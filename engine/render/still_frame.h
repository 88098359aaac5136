#pragma once
// A still frame (a menu, a pause, a result screen) costs nothing: when a frame would show the
// same picture as the last one drawn (its scene, GUI and ads alike), nothing is drawn and the
// caller presents nothing, so the window or canvas keeps showing that picture. Only the frame's
// key is made, a few kilobytes compared with the last.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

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
    // Whether this frame, whose key is `key`, must be drawn: false when it is the same as the
    // last frame drawn (which the screen still shows). Keeps `key` for the next frame's
    // comparison; `key` may come back holding older bytes.
    bool mustDraw(FrameKey& key);
    // The next frame is drawn whatever its key (the screen lost its picture, or the frame is
    // to be read back).
    void redrawNext() { haveLast_ = false; }
    // Off: every frame is drawn.
    void setEnabled(bool on) { enabled_ = on; }
    // Whether frames may be skipped; when not, `mustDraw` needs no key.
    bool usable() const { return enabled_; }

private:
    bool enabled_ = true;
    bool haveLast_ = false;
    FrameKey last_;
};

}  // namespace updraft::render
