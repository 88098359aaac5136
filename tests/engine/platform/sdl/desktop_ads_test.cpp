// The simulated ads as a player sees them in the desktop window: the menu's banner at the top,
// and the interstitial over the whole game with its close button.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/platform/sdl/window_test.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// Runs the game in its window for `frames` frames after `script` and reads the last frame.
class AdScreenshot {
public:
    AdScreenshot(const fs::path& dir, const std::string& script, int frames) {
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << script;
        fs::path png = dir / "out.png";
        std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(UPDRAFT_BINARY) +
                              " --screenshot " + png.string() + " --frames " +
                              std::to_string(frames) + " --script " +
                              (dir / "script.txt").string() + " --data-dir " +
                              (dir / "data").string() + " 2>/dev/null";
        status_ = std::system(command.c_str());
        if (SDL_Surface* loaded = IMG_Load(png.string().c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~AdScreenshot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool valid() const { return status_ == 0 && surface_; }
    Rgb at(int x, int y) const {
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    int status_ = -1;
    SDL_Surface* surface_ = nullptr;
};

bool orange(Rgb p) {
    return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 90;
}

bool skyBlue(Rgb p) {
    return p.b > 150 && p.b > p.r + 40;
}

}  // namespace

class DesktopAds : public WindowTest {};

TEST_F(DesktopAds, TheMenuShowsTheBannerAtTheTopAndTheInterstitialCoversTheGame) {
    {
        AdScreenshot menu(dir_ / "menu", "load Menu\n", 20);
        ASSERT_TRUE(menu.valid());
        // The banner's orange button in the 320 x 50 strip at the top, sky beside the strip.
        EXPECT_TRUE(orange(menu.at(738, 30)));
        EXPECT_TRUE(skyBlue(menu.at(300, 25)));
        EXPECT_TRUE(skyBlue(menu.at(980, 25)));
    }
    {
        // Pause in a run: after the wait the interstitial fills the window.
        AdScreenshot pause(dir_ / "pause",
                           "load Menu\nframes 2\nset mode 2\nset innerLevel 1\nload GamePlay\n"
                           "frames 2\nclick 80 150\nframes 100\n",
                           1);
        ASSERT_TRUE(pause.valid());
        EXPECT_TRUE(orange(pause.at(135, 500)));  // its install button
        Rgb close = pause.at(1232, 48);           // the white cross of its close button
        EXPECT_GT(close.r + close.g + close.b, 600);
        Rgb ground = pause.at(640, 760);  // its own hills, not the game's terrain
        EXPECT_NEAR(ground.r, 64, 12);
        EXPECT_NEAR(ground.g, 140, 12);
    }
}
