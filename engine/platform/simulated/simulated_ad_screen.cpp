#include "engine/platform/simulated/simulated_ad_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/gui.h"

namespace updraft {

namespace {

// The smart banner's height in dp for a screen height in dp, as phone networks choose it.
float smartBannerHeight(float screenHeightDp) {
    if (screenHeightDp <= 400) return 32;
    if (screenHeightDp <= 720) return 50;
    return 90;
}

// The close button of a full-screen ad: 56 dp square, 20 dp from the top and right edges.
constexpr float kCloseSize = 56, kCloseMargin = 20;

// How far `(x, y)` lies outside `r`, in pixels (0 inside).
float distanceOutside(const ScreenRect& r, float x, float y) {
    float dx = std::max({r.x - x, 0.0f, x - (r.x + r.w)});
    float dy = std::max({r.y - y, 0.0f, y - (r.y + r.h)});
    return std::hypot(dx, dy);
}

}  // namespace

SimulatedAdScreen::Layout SimulatedAdScreen::layout(int width, int height) const {
    Layout out;
    if (auto b = network_.banner()) {
        out.smartBanner = b->size == BannerSize::Smart;
        out.bannerOnTop = b->position == BannerPosition::Top;
        const float d = density_;
        float w = out.smartBanner ? static_cast<float>(width) : 320.0f * d;
        float h = (out.smartBanner ? smartBannerHeight(static_cast<float>(height) / d) : 50.0f) * d;
        out.banner = ScreenRect{(width - w) / 2, out.bannerOnTop ? 0 : height - h, w, h};
    }
    if (video_.playing()) {
        out.fullScreen = FullScreen::Video;
    } else if (auto kind = network_.fullScreen()) {
        out.fullScreen =
            *kind == AdKind::Rewarded ? FullScreen::Rewarded : FullScreen::Interstitial;
    }
    out.closeButton = {static_cast<float>(width) - (kCloseMargin + kCloseSize) * density_,
                       kCloseMargin * density_, kCloseSize * density_, kCloseSize * density_};
    return out;
}

void SimulatedAdScreen::beginFrame(FrameInput& input, float realSeconds) {
    network_.update(realSeconds);
    video_.update(realSeconds);
    density_ = input.density > 0 ? input.density : 1;
    Layout l = layout(input.screenWidth, input.screenHeight);
    if (l.fullScreen != FullScreen::None) {
        bool close = input.backReleased, tapped = false;
        for (const PointerEvent& e : input.pointer) {
            if (e.action != PointerAction::Release) continue;
            // A finger close beside the close button still means it, as with the game's buttons.
            bool onClose = l.closeButton.contains(e.x, e.y) ||
                           (e.touch && distanceOutside(l.closeButton, e.x, e.y) <=
                                           Gui::touchSlopPixels(density_));
            close = close || onClose;
            tapped = tapped || !onClose;
        }
        if (tapped && !close && l.fullScreen != FullScreen::Video) network_.tapFullScreen();
        if (close && l.fullScreen == FullScreen::Video) video_.close();
        if (close && l.fullScreen != FullScreen::Video) network_.closeFullScreen();
        input.pointer.clear();
        input.backReleased = false;
        // Under the ad the game is paused; the frame that closes it is the game's again.
        input.covered = !close;
        return;
    }
    if (!l.banner) return;
    // A press that starts on the banner belongs to it, with its release.
    std::vector<PointerEvent> kept;
    for (const PointerEvent& e : input.pointer) {
        if (!l.banner->contains(e.x, e.y)) {
            kept.push_back(e);
        } else if (e.action == PointerAction::Release) {
            network_.tapBanner();
        }
    }
    input.pointer.swap(kept);
}

}  // namespace updraft
