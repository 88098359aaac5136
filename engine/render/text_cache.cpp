/*
 * Turns strings into rectangles of shared GL textures. get() looks a string up and, on a miss, has
 * the rasterizer draw it, asks place() for room on a page and uploads the pixels there. Entries
 * name their page by index and each page counts its live strings, so the two must change together.
 * trim() belongs before a frame's get() calls, because it can erase entries that returned
 * references point to.
 */
#include "engine/render/text_cache.h"

#include <algorithm>
#include <cstring>

#include "engine/render/texture_cache.h"

namespace updraft::render {

namespace {
constexpr int kPadding = 1;  // clear pixels between strings, so filtering never bleeds
}  // namespace

TextCache::~TextCache() {
    // Strings on a page share its texture, which is deleted once with the page; only textures of
    // their own go here.
    for (auto& [key, e] : entries_)
        if (e.page < 0 && e.image.texture) gl::DeleteTextures(1, &e.image.texture);
    for (Page& p : pages_) gl::DeleteTextures(1, &p.texture);
}

bool TextCache::place(int width, int height, int& page, int& x, int& y) {
    if (width > kPageWidth || height > kPageHeight) return false;
    auto fits = [&](Page& p) {
        // Shelves fill left to right: with 2000 of 2048 pixels used, a string 101 wide opens a new
        // shelf just below the tallest string of this one.
        if (p.cursorX + width > kPageWidth) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.cursorX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + height > kPageHeight) return false;
        x = p.cursorX;
        y = p.shelfY;
        p.cursorX += width;
        p.shelfHeight = std::max(p.shelfHeight, height);
        ++p.live;
        return true;
    };
    for (size_t i = 0; i < pages_.size(); ++i) {
        // No entry points into a page without live strings, so it can be filled again from the
        // top. Space freed on a page that still has live strings is not reused.
        if (pages_[i].live == 0) pages_[i].cursorX = pages_[i].shelfY = pages_[i].shelfHeight = 0;
        if (fits(pages_[i])) {
            page = static_cast<int>(i);
            return true;
        }
    }
    Page fresh;
    fresh.texture = makeTexture(kPageWidth, kPageHeight, nullptr, nullptr);
    // Text lands on whole pixels at its own size: the nearest texel is exact, and cheaper.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // These calls act on the fresh page because makeTexture() leaves its texture bound.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pages_.push_back(fresh);
    page = static_cast<int>(pages_.size() - 1);
    return fits(pages_.back());
}

const TextImage& TextCache::get(const std::string& font, bool bold, int pixelSize,
                                const std::string& text, int lineAlign, uint64_t stamp) {
    if (text.empty() || pixelSize <= 0) return nothing_;
    const std::string& face = rasterizer_->face(font, bold);
    if (face.empty()) return nothing_;
    bool multiline = text.find('\n') != std::string::npos;
    // Alignment makes no difference to a single line, so it is keyed as 0 and all alignments share
    // one entry.
    Key key{face, pixelSize, multiline ? lineAlign : 0, text};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = stamp;
        return it->second.image;
    }

    Entry entry;
    entry.lastUsed = stamp;
    TextBitmap bitmap;
    if (rasterizer_->draw(face, pixelSize, text, lineAlign, bitmap)) {
        int w = bitmap.width, h = bitmap.height;
        const std::vector<uint8_t>& pixels = bitmap.rgba;
        int page = -1, x = 0, y = 0;
        TextImage& image = entry.image;
        image.width = w;
        image.height = h;
        // The padding counts towards the size: a string 2048 wide needs 2049 and gets its own
        // texture.
        if (place(w + kPadding, h + kPadding, page, x, y)) {
            gl::BindTexture(GL_TEXTURE_2D, pages_[page].texture);
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl::TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                              pixels.data());
            image.texture = pages_[page].texture;
            image.u0 = static_cast<float>(x) / kPageWidth;
            image.v0 = static_cast<float>(y) / kPageHeight;
            image.u1 = static_cast<float>(x + w) / kPageWidth;
            image.v1 = static_cast<float>(y + h) / kPageHeight;
        } else {  // larger than a page
            image.texture = makeTexture(w, h, pixels.data(), nullptr);
            image.u0 = image.v0 = 0;
            image.u1 = image.v1 = 1;
        }
        entry.page = page;
    }
    // A failed draw is stored too, with size 0 and no texture, so it is not tried again until
    // released. Map references survive later insertions.
    return entries_.emplace(std::move(key), entry).first->second.image;
}

int TextCache::releaseUsedBefore(uint64_t stamp) {
    int freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed < stamp) {
            if (it->second.page >= 0) {
                --pages_[it->second.page].live;
            } else if (it->second.image.texture) {
                gl::DeleteTextures(1, &it->second.image.texture);
            }
            it = entries_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace updraft::render

namespace updraft::render {

void TextCache::trim(uint64_t stamp) {
    // Does the work at most once per 60 stamps, or at once if the stamp has gone backwards.
    if (stamp >= lastTrim_ && stamp - lastTrim_ < kKeepFrames / 2) return;
    lastTrim_ = stamp;
    // The test keeps the unsigned subtraction from wrapping. At stamp 180, strings last used
    // before 60 go.
    if (stamp > kKeepFrames) releaseUsedBefore(stamp - kKeepFrames);
    if (pages_.size() <= kMaxPages) return;
    // Strings still in use are spread over too many pages: drop them all, the next frame
    // renders what it needs into fresh pages.
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.page >= 0 ? entries_.erase(it) : std::next(it);
    // The entries on these pages are already gone, so no index or texture id into them is left.
    for (Page& p : pages_) gl::DeleteTextures(1, &p.texture);
    pages_.clear();
}

}  // namespace updraft::render
