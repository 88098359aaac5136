#pragma once
// Where the simulated ads sit on the screen and how they take the player's input. A banner
// covers its strip and a tap on it opens its page; a full-screen ad (interstitial, rewarded
// ad or video) covers everything: while it is up the game gets no clicks and no back key, and
// its close button or the back key closes it. Sizes are in screen pixels.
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
    // up the frame is marked covered, which pauses the game under it.
    void beginFrame(FrameInput& input, float realSeconds);

    enum class FullScreen { None, Interstitial, Rewarded, Video };
    struct Layout {
        std::optional<ScreenRect> banner;
        bool smartBanner = false;
        bool bannerOnTop = true;
        FullScreen fullScreen = FullScreen::None;
        ScreenRect closeButton;  // of the full-screen ad
    };
    // The ads on a screen of width x height pixels.
    Layout layout(int width, int height) const;

    SimulatedAdNetwork& network() { return network_; }
    SimulatedVideoAds& video() { return video_; }

private:
    SimulatedAdNetwork& network_;
    SimulatedVideoAds& video_;
};

}  // namespace updraft
