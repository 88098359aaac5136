#pragma once
// Pictures under assets/textures (or made at run time, from the picture store), decoded by the
// backend's picture decoder on first use and kept as GL textures until released. A missing
// picture logs one line and draws as a plain grey placeholder. With a decode worker, pictures
// named ahead of their use are decoded there meanwhile, mipmap levels and all, and their first
// use only uploads them. A worker that cannot be waited for (the browser's) is asked with
// ready() before the pictures are used.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/picture.h"
#include "engine/render/gl_api.h"

namespace updraft {
class PictureStore;
class PictureDecoder;
class PictureDecodeWorker;
struct PictureJob;
}  // namespace updraft

namespace updraft::render {

struct Texture {
    GLuint id = 0;
    int width = 1, height = 1;  // pixels
    bool opaque = true;         // no pixel lets anything through: drawn without blending
    // Every pixel is `color`: drawn as a plain quad, without the picture's fetch per pixel.
    bool solid = false;
    uint8_t color[4] = {255, 255, 255, 255};
};

class TextureCache {
public:
    explicit TextureCache(std::string texturesDir) : dir_(std::move(texturesDir)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Makes the white and placeholder textures; needs a current context.
    void init();
    // Names found in `store` are taken from it before the textures folder.
    void setPictureStore(const PictureStore* store) { store_ = store; }
    // Decodes the picture files; without one every file draws as the placeholder.
    void setPictureDecoder(const PictureDecoder* decoder) { decoder_ = decoder; }
    // Where prefetch() decodes, beside the decoder; it must outlive the cache's use. With
    // `canWait` get() waits for a picture in decoding (a worker on a thread of its own);
    // without, the caller uses a picture only once ready() says so (the browser's worker,
    // whose outcomes come on a later turn of the page's event loop). None: prefetch() does
    // nothing.
    void setDecodeWorker(PictureDecodeWorker* worker, bool canWait) {
        worker_ = worker;
        canWait_ = canWait;
    }
    // get() may wait for a picture in decoding.
    bool canWait() const { return canWait_; }
    // Starts decoding the picture `name` on the decode worker, unless it is loaded, on its
    // way or not a file; get() then takes that outcome rather than decoding it again.
    void prefetch(const std::string& name);
    // The picture `name` is not in decoding any more (or never was).
    bool ready(const std::string& name) const;
    // The picture `name` has its texture (or its placeholder) already.
    bool loaded(const std::string& name) const { return entries_.count(name) != 0; }
    // The picture `name` (a file under the textures folder, the extension optional), marked as
    // used at `stamp`.
    const Texture& get(const std::string& name, uint64_t stamp);
    // The textures folder.
    const std::string& dir() const { return dir_; }
    // A 1 x 1 white texture, for untextured drawing.
    const Texture& white() const { return white_; }
    // Frees pictures last used before `stamp`; returns how many.
    int releaseUsedBefore(uint64_t stamp);

private:
    struct Entry {
        Texture texture;
        uint64_t lastUsed = 0;
        bool missing = false;
    };
    struct Pending {
        std::shared_ptr<PictureJob> job;
        std::string path;
    };
    Texture load(const std::string& name, bool& missing);
    // The file of picture `name`, or empty.
    std::string findFile(const std::string& name) const;
    static std::string readFile(const std::string& path);

    std::string dir_;
    const PictureStore* store_ = nullptr;
    const PictureDecoder* decoder_ = nullptr;
    PictureDecodeWorker* worker_ = nullptr;
    bool canWait_ = true;
    std::unordered_map<std::string, Pending> pending_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, bool> reportedMissing_;
    Texture white_, placeholder_;
};

// An RGBA texture of `width` x `height` from tightly packed pixels (nullptr: left empty), with
// the mipmap `levels` below it when given (see mipmapLevels).
GLuint makeTexture(int width, int height, const void* rgba, const std::vector<Picture>* levels);

}  // namespace updraft::render
