#include "engine/render/texture_cache.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/gui/picture_store.h"
#include "engine/render/picture_decode_worker.h"
#include "engine/render/picture_decoder.h"

namespace updraft::render {

// Leaves the new texture bound, which TextCache relies on to change its filters afterwards.
GLuint makeTexture(int width, int height, const void* rgba, const std::vector<Picture>* levels) {
    GLuint id = 0;
    gl::GenTextures(1, &id);
    gl::BindTexture(GL_TEXTURE_2D, id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sized RGBA8: a software driver keeps the pixels as given rather than converting each
    // one to an order of its own on upload, a third of a large picture's upload time.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (levels && rgba) {
        // The levels are made by the caller rather than by the driver: a software driver
        // builds them with shaders it first has to compile, a tenth of a second at start-up.
        for (size_t n = 0; n < levels->size(); ++n) {
            const Picture& level = (*levels)[n];
            // The full picture is level 0, so levels[0] becomes GL level 1. Under a mipmap filter
            // GL needs the chain to go on down to 1 x 1, otherwise the texture counts as
            // incomplete.
            gl::TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(n + 1), GL_RGBA8, level.width,
                           level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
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
    white_ = {makeTexture(1, 1, white, nullptr), 1, 1};
    placeholder_ = {makeTexture(1, 1, grey, nullptr), 1, 1};
}

std::string TextureCache::findFile(const std::string& name) const {
    namespace fs = std::filesystem;
    fs::path base = fs::path(dir_) / name;
    // The bare name comes first, so a name that already has its extension is found as it stands;
    // "grass" then tries "grass.png", "grass.jpg" and "grass.jpeg". Folders do not match, and the
    // error code keeps a failed lookup from throwing.
    for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
        fs::path path = base;
        path += ext;
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return path.string();
    }
    return {};
}

void TextureCache::prefetch(const std::string& name) {
    // Entries include names that failed before, so those are not tried again here until they are
    // released.
    if (!worker_ || !decoder_ || entries_.count(name) || pending_.count(name)) return;
    if (store_ && store_->find(name)) return;
    std::string path = findFile(name);
    if (path.empty()) return;  // logged when it is drawn
    // The file is read on the calling thread; only the decoding is left to the worker. The job
    // stays in pending_ until load() collects it.
    pending_[name] = {worker_->decodeLater(readFile(path), true), path};
}

bool TextureCache::ready(const std::string& name) const {
    auto it = pending_.find(name);
    return it == pending_.end() || it->second.job->done.load();
}

std::string TextureCache::readFile(const std::string& path) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) bytes.clear();  // then not a picture, and logged so
    return bytes;
}

Texture TextureCache::load(const std::string& name, bool& missing) {
    missing = true;
    if (const Picture* p = store_ ? store_->find(name) : nullptr) {
        missing = false;
        std::vector<Picture> levels = mipmapLevels(*p);
        return {makeTexture(p->width, p->height, p->rgba.data(), &levels), p->width, p->height,
                true};
    }
    DecodedPicture decoded;
    std::string path;
    auto it = pending_.find(name);
    if (it != pending_.end() && !canWait_ && !it->second.job->done.load()) {
        // Needed now from a worker that cannot be waited for: decoded here instead.
        pending_.erase(it);
        it = pending_.end();
    }
    if (it != pending_.end()) {
        it->second.job->wait();
        decoded = std::move(it->second.job->outcome);
        path = std::move(it->second.path);
        pending_.erase(it);
    } else {
        path = findFile(name);
        if (path.empty()) {
            if (!reportedMissing_[name]) {
                reportedMissing_[name] = true;
                logLine("renderer: no picture " +
                        safeQuote((std::filesystem::path(dir_) / name).string()) +
                        "; drawing a placeholder");
            }
            return placeholder_;
        }
        decoded.error = decoder_ ? "" : "no picture decoder";
        if (decoder_) decoded.picture = decoder_->decode(readFile(path), decoded.error);
        if (decoded.picture) decoded.levels = mipmapLevels(*decoded.picture);
    }
    if (!decoded.picture) {
        logLine("renderer: cannot decode picture " + safeQuote(path) + ": " +
                safeQuote(decoded.error));
        return placeholder_;
    }
    const Picture& picture = *decoded.picture;
    bool opaque = true;
    for (size_t i = 3; i < picture.rgba.size() && opaque; i += 4) opaque = picture.rgba[i] == 255;
    Texture t{makeTexture(picture.width, picture.height, picture.rgba.data(), &decoded.levels),
              picture.width, picture.height, opaque};
    const std::vector<uint8_t>& px = picture.rgba;
    t.solid = px.size() >= 4;
    for (size_t i = 4; i < px.size() && t.solid; i += 4)
        t.solid = std::equal(px.begin() + i, px.begin() + i + 4, px.begin());
    if (t.solid) std::copy(px.begin(), px.begin() + 4, t.color);
    missing = false;
    return t;
}

// The reference holds until the entry is released, as rehashing does not move the map's elements.
// Failures are cached as well, so a missing file is not looked for on each draw; a file added
// later is found only after a release.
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
            // The placeholder has to outlive the entries that borrow its id. They still count as
            // freed.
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
