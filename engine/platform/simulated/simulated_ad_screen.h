#pragma once
// Where the simulated ads sit on the screen and how they take the player's input. A banner
// covers its strip and a tap on it opens its page; a full-screen ad (interstitial, rewarded
// ad or video) covers everything: while it is up the game gets no clicks and no back key, and
// its close button or the back key closes it. Sizes are in screen pixels, made from
// density-independent pixels as ad networks make them: a 320 x 50 banner is 320 x 50 dp (CSS
// pixels in a browser), the smart banner the screen's width and 32, 50 or 90 dp high by the
// screen's height in dp, a full-screen ad's close button 56 dp square (its hit area too, with
// the touch slop of a button for a finger).
#include <optional>

#include "engine/core/frame_input.h"
#include "engine/platform/simulated/simulated_ad_network.h"
#include "engine/platform/simulated/simulated_video_ads.h"

namespace updraft {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

class SimulatedAdScreen {
public:
    SimulatedAdScreen(SimulatedAdNetwork& network, SimulatedVideoAds& video)
        : network_(network), video_(video) {}

    // Before each frame: plays one frame of real time on both networks, then lets an ad on
    // screen take the frame's clicks and back key out of `input`. While a full-screen ad stays
    // up the frame is marked covered, which pauses the game under it. Takes the screen's
    // density (pixels per dp) from `input`.
    void beginFrame(FrameInput& input, float realSeconds);

    enum class FullScreen { None, Interstitial, Rewarded, Video };
    struct Layout {
        std::optional<ScreenRect> banner;
        bool smartBanner = false;
        bool bannerOnTop = true;
        FullScreen fullScreen = FullScreen::None;
        ScreenRect closeButton;  // of the full-screen ad
    };
    // The ads on a screen of width x height pixels, at the density of the last frame.
    Layout layout(int width, int height) const;
    // Pixels per dp, from the last frame's input (1 before the first).
    float density() const { return density_; }

    SimulatedAdNetwork& network() { return network_; }
    SimulatedVideoAds& video() { return video_; }

private:
    SimulatedAdNetwork& network_;
    SimulatedVideoAds& video_;
    float density_ = 1;
};

}  // namespace updraft
