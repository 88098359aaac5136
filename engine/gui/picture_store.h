#pragma once
// Pictures made at run time (downloaded ones), by name, for picture elements to show. The
// renderer looks names up here before the textures folder. Names are the caller's;
// a new picture takes a new name, so a renderer never holds a stale copy.
#include <string>
#include <unordered_map>

#include "engine/core/picture.h"

namespace updraft {

class Engine;

class PictureStore {
public:
    void put(const std::string& name, Picture picture) { pictures_[name] = std::move(picture); }
    // The picture, or null; valid until the next put or release.
    const Picture* find(const std::string& name) const;
    // Frees every picture that no picture element of `engine`'s objects names; returns how many.
    int releaseUnused(const Engine& engine);
    size_t size() const { return pictures_.size(); }

private:
    std::unordered_map<std::string, Picture> pictures_;
};

}  // namespace updraft
