/*
 * Loads an image into a surface the object owns, in one fixed pixel format that at and count read
 * directly; a failed load leaves no surface, so check valid() before asking for sizes or pixels.
 */
#pragma once
// A PNG written by the game's --screenshot, read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

struct Pixel {
    int r, g, b;
};

class Screenshot {
public:
    explicit Screenshot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return;
        // On a little-endian machine this format lies in memory as R, G, B, A, the order at()
        // relies on.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Screenshot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    // A copy would free the same surface twice.
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Pixel at(int x, int y) const {
        // Rows are pitch bytes apart, which can exceed width * 4. Coordinates are not checked.
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x0, x1) x [y0, y1) for which `test` holds.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};
