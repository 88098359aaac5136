#pragma once
// Text drawn by the backend's TextRasterizer, white on clear, packed into shared atlas pages so
// that runs of labels draw together; the GUI tints it. Each string is rendered once per font and
// pixel size and kept until released.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/render/text_rasterizer.h"

namespace updraft::render {

struct TextImage {
    GLuint texture = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // its place in the texture
    int width = 0, height = 0;             // pixels; 0 when nothing could be drawn
};

class TextCache {
public:
    // Text is drawn by the backend's `rasterizer`.
    explicit TextCache(std::unique_ptr<TextRasterizer> rasterizer)
        : rasterizer_(std::move(rasterizer)) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` in the font family `font` (e.g. "DejaVuSans"), bold or regular, `pixelSize` high;
    // lines after a '\n' are aligned by `lineAlign` (0 left, 1 centre, 2 right). Marked as used
    // at `stamp`.
    const TextImage& get(const std::string& font, bool bold, int pixelSize, const std::string& text,
                         int lineAlign, uint64_t stamp);
    // Frees strings last used before `stamp`; a page whose strings are all gone is reused.
    int releaseUsedBefore(uint64_t stamp);
    // Called before a frame's text is drawn: forgets strings unseen for a while (a timer makes
    // a new one every frame) and starts the pages afresh should they still run over.
    void trim(uint64_t stamp);

    static constexpr int kPageWidth = 2048, kPageHeight = 1024;
    static constexpr uint64_t kKeepFrames = 120;  // strings unseen this long are dropped
    static constexpr size_t kMaxPages = 4;

private:
    struct Page {
        GLuint texture = 0;
        int cursorX = 0, shelfY = 0, shelfHeight = 0;
        int live = 0;  // strings placed in it and not released
    };
    struct Entry {
        TextImage image;
        int page = -1;  // -1: a texture of its own
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, std::string>;  // face, size, align, text

    bool place(int width, int height, int& page, int& x, int& y);

    std::unique_ptr<TextRasterizer> rasterizer_;
    std::map<Key, Entry> entries_;
    std::vector<Page> pages_;
    TextImage nothing_;
    uint64_t lastTrim_ = 0;
};

}  // namespace updraft::render
