#include "engine/platform/simulated/simulated_ad_screen.h"

namespace updraft {

namespace {

// The smart banner's height for a screen height, as phone networks choose it.
float smartBannerHeight(int screenHeight) {
    if (screenHeight <= 400) return 32;
    if (screenHeight <= 720) return 50;
    return 90;
}

}  // namespace

SimulatedAdScreen::Layout SimulatedAdScreen::layout(int width, int height) const {
    Layout out;
    if (auto b = network_.banner()) {
        out.smartBanner = b->size == BannerSize::Smart;
        out.bannerOnTop = b->position == BannerPosition::Top;
        float w = out.smartBanner ? static_cast<float>(width) : 320.0f;
        float h = out.smartBanner ? smartBannerHeight(height) : 50.0f;
        out.banner = ScreenRect{(width - w) / 2, out.bannerOnTop ? 0 : height - h, w, h};
    }
    if (video_.playing()) {
        out.fullScreen = FullScreen::Video;
    } else if (auto kind = network_.fullScreen()) {
        out.fullScreen =
            *kind == AdKind::Rewarded ? FullScreen::Rewarded : FullScreen::Interstitial;
    }
    out.closeButton = {static_cast<float>(width) - 76, 20, 56, 56};
    return out;
}

void SimulatedAdScreen::beginFrame(FrameInput& input, float realSeconds) {
    network_.update(realSeconds);
    video_.update(realSeconds);
    Layout l = layout(input.screenWidth, input.screenHeight);
    if (l.fullScreen != FullScreen::None) {
        bool close = input.backReleased, tapped = false;
        for (const PointerEvent& e : input.pointer) {
            if (e.action != PointerAction::Release) continue;
            bool onClose = l.closeButton.contains(e.x, e.y);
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
