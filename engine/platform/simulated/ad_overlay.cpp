/*
 * Builds the draw list for the simulated ads from the layout that `SimulatedAdScreen` works out.
 * Items are added back to front: the strip before the banner, a full-screen ad before its
 * countdown and close button. A banner is left out while a full-screen ad is up, and with no ad
 * the list stays empty.
 */
#include "engine/platform/simulated/ad_overlay.h"

#include <cmath>
#include <string>

namespace updraft {

namespace {

Rect rect(const ScreenRect& r) {
    return {r.x, r.y, r.w, r.h};
}

void picture(DrawList& list, const std::string& name, Rect r) {
    DrawItem& item = list.items.emplace_back();
    item.rect = r;
    item.name = name;
}

void label(DrawList& list, const std::string& text, Rect r, int size) {
    DrawItem& item = list.items.emplace_back();
    item.kind = DrawKind::Label;
    item.rect = r;
    item.name = "ad text";
    item.text = text;
    item.font = "DejaVuSans";
    item.fontSize = size;
    item.bold = true;
    item.align = TextAlign::MiddleLeft;
}

}  // namespace

DrawList adOverlay(SimulatedAdScreen& ads, int width, int height) {
    DrawList list;
    SimulatedAdScreen::Layout l = ads.layout(width, height);
    using FullScreen = SimulatedAdScreen::FullScreen;
    if (l.banner && l.fullScreen == FullScreen::None) {
        Rect b = rect(*l.banner);
        if (l.smartBanner) {
            picture(list, "ad_banner_strip.png", b);
            // The banner's own picture keeps its shape in the middle of the strip.
            float w = std::min(b.w, b.h * 320.0f / 50.0f);
            // A 1280 x 90 strip gives w = 90 * 6.4 = 576 and x = (1280 - 576) / 2 = 352; `min`
            // stops the picture from spilling out of a narrow strip.
            b = {b.x + (b.w - w) / 2, b.y, w, b.h};
        }
        picture(list, "ad_banner.png", b);
    }
    if (l.fullScreen == FullScreen::None) return list;
    Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
    picture(list, l.fullScreen == FullScreen::Video ? "ad_video.png" : "ad_interstitial.png",
            screen);
    if (l.fullScreen == FullScreen::Video) {
        const float d = ads.density();
        // Rounded up, so 0.2 s left still reads as 1 and 0 appears only when the time is up.
        int left = static_cast<int>(std::ceil(ads.video().secondsLeft()));
        label(list, "Video ad - ends in " + std::to_string(left) + " s",
              {40 * d, static_cast<float>(height) - 70 * d, 500 * d, 40 * d},
              static_cast<int>(std::lround(24 * d)));
    }
    picture(list, "ad_close.png", rect(l.closeButton));
    return list;
}

}  // namespace updraft
