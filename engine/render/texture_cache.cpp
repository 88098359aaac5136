#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/gui/picture_store.h"
#include "engine/platform/picture_decoder.h"

namespace updraft::render {

namespace {

// The next level of a mipmap chain: each pixel the mean of (up to) four, odd edges clamped.
std::vector<uint8_t> halve(const uint8_t* src, int w, int h, int& nw, int& nh) {
    nw = std::max(w / 2, 1);
    nh = std::max(h / 2, 1);
    std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                int sum = src[(y0 * w + x0) * 4 + c] + src[(y0 * w + x1) * 4 + c] +
                          src[(y1 * w + x0) * 4 + c] + src[(y1 * w + x1) * 4 + c];
                out[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace

GLuint makeTexture(int width, int height, const void* rgba, bool mipmaps) {
    GLuint id = 0;
    gl::GenTextures(1, &id);
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps && rgba) {
        // The levels are made here rather than by the driver: a software driver builds them
        // with shaders it first has to compile, a tenth of a second at start-up.
        std::vector<uint8_t> level;
        const uint8_t* src = static_cast<const uint8_t*>(rgba);
        int w = width, h = height;
        for (int n = 1; w > 1 || h > 1; ++n) {
            int nw, nh;
            level = halve(src, w, h, nw, nh);
            gl::TexImage2D(GL_TEXTURE_2D, n, GL_RGBA, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           level.data());
            src = level.data();
            w = nw;
            h = nh;
        }
        // One level, not a blend of two: screen art is drawn at about half its size, where
        // the nearest level is the right one, and each pixel costs half as much.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

TextureCache::~TextureCache() {
    for (auto& [name, e] : entries_)
        if (!e.missing) gl::DeleteTextures(1, &e.texture.id);
    if (white_.id) gl::DeleteTextures(1, &white_.id);
    if (placeholder_.id) gl::DeleteTextures(1, &placeholder_.id);
}

void TextureCache::init() {
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t grey[4] = {150, 150, 150, 255};
    white_ = {makeTexture(1, 1, white, false), 1, 1};
    placeholder_ = {makeTexture(1, 1, grey, false), 1, 1};
}

Texture TextureCache::load(const std::string& name, bool& missing) {
    namespace fs = std::filesystem;
    missing = true;
    if (const Picture* p = store_ ? store_->find(name) : nullptr) {
        missing = false;
        return {makeTexture(p->width, p->height, p->rgba.data(), true), p->width, p->height, true};
    }
    fs::path base = fs::path(dir_) / name;
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
        fs::path path = base;
        path += ext;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        std::string error = decoder_ ? "" : "no picture decoder";
        std::optional<Picture> picture =
            decoder_ ? decoder_->decode(bytes.str(), error) : std::nullopt;
        if (!picture) {
            logLine("renderer: cannot decode picture " + safeQuote(path.string(), kLongQuoteBytes) +
                    ": " + safeQuote(error, kLongQuoteBytes));
            return placeholder_;
        }
        bool opaque = true;
        for (size_t i = 3; i < picture->rgba.size() && opaque; i += 4)
            opaque = picture->rgba[i] == 255;
        Texture t{makeTexture(picture->width, picture->height, picture->rgba.data(), true),
                  picture->width, picture->height, opaque};
        const std::vector<uint8_t>& px = picture->rgba;
        t.solid = px.size() >= 4;
        for (size_t i = 4; i < px.size() && t.solid; i += 4)
            t.solid = std::equal(px.begin() + i, px.begin() + i + 4, px.begin());
        if (t.solid) std::copy(px.begin(), px.begin() + 4, t.color);
        missing = false;
        return t;
    }
    if (!reportedMissing_[name]) {
        reportedMissing_[name] = true;
        logLine("renderer: no picture " + safeQuote(base.string(), kLongQuoteBytes) +
                "; drawing a placeholder");
    }
    return placeholder_;
}

const Texture& TextureCache::get(const std::string& name, uint64_t stamp) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Entry e;
        e.texture = load(name, e.missing);
        it = entries_.emplace(name, e).first;
    }
    it->second.lastUsed = stamp;
    return it->second.texture;
}

int TextureCache::releaseUsedBefore(uint64_t stamp) {
    int freed = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastUsed < stamp) {
            if (!it->second.missing) gl::DeleteTextures(1, &it->second.texture.id);
            it = entries_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace updraft::render
