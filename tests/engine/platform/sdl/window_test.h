#pragma once
// What the tests that run the game in a real window share: their fixture, ways to run the game,
// and the PNG its --screenshot writes, read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/loaded_libraries.h"

// Skipped without a display; each test has a folder of its own, `dir_`, removed after it.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            GTEST_SKIP() << "no display: run under xvfb-run or set SDL_VIDEODRIVER";
        dir_ = std::filesystem::temp_directory_path() /
               ("updraft-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
};

// A small window of the game's own, in this process, whose GL context the test draws with.
// As in the game, the driver's libraries stay loaded to the end, so that the leak checker can
// name (and pass over) what they keep.
inline bool openSmallWindow(updraft::DesktopWindow& window) {
    updraft::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    if (!window.open(settings)) return false;
    updraft::keepLoadedLibrariesUntilExit();
    return true;
}

struct Pixel {
    int r, g, b;
};

class Screenshot {
public:
    explicit Screenshot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Screenshot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Pixel at(int x, int y) const {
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

// Runs the game in a window through `script` (kept in `dir` as NAME.txt, with fresh settings),
// then one more frame, which it writes to dir/NAME.png; returns that path, or "" on failure.
inline std::string screenshotAfterScript(const std::filesystem::path& dir, const std::string& name,
                                         const std::string& script,
                                         const std::string& options = "") {
    std::filesystem::path file = dir / (name + ".txt"), png = dir / (name + ".png");
    std::ofstream(file) << script;
    std::filesystem::remove_all(dir / "data");
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(UPDRAFT_BINARY) +
                          " --screenshot " + png.string() + " --frames 1 --script " +
                          file.string() + " --data-dir " + (dir / "data").string() + " " +
                          options + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? png.string() : "";
}

// Runs the game in a window on `scene` of tests/scenes/ for three frames and writes the last to
// dir/SCENE.png; returns that path, or "" on failure.
inline std::string screenshotOfTestScene(const std::filesystem::path& dir,
                                         const std::string& scene) {
    std::filesystem::path png = dir / (scene + ".png");
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(UPDRAFT_BINARY) +
                          " --screenshot " + png.string() + " --frames 3 --scene " + scene +
                          " --scenes " + UPDRAFT_TEST_DIR + "/../../../scenes --data-dir " +
                          (dir / "data").string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? png.string() : "";
}
