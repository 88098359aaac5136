// Where the simulated ads sit and how they take the player's input.
#include "engine/platform/simulated/simulated_ad_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace updraft;

namespace {

// The screen is built from the network and the video ads, so both must be declared before it:
// members are initialised in the order of their declaration.
struct Screen {
    SimulatedAdNetwork network;
    SimulatedVideoAds video;
    SimulatedAdScreen screen{network, video};

    // The input is taken by value and beginFrame edits that copy, so what comes back is what the
    // ads left for the game. Each call also moves time on by a sixtieth of a second.
    FrameInput frame(FrameInput in = {}) {
        screen.beginFrame(in, 1.0f / 60.0f);
        return in;
    }
    static FrameInput click(float x, float y) {
        FrameInput in;
        in.pointer = {{PointerAction::Press, x, y}, {PointerAction::Release, x, y}};
        return in;
    }
    // The frame is what brings the answer to the load, since beginFrame updates the network too.
    // Without it the ad would not be loaded yet.
    AdHandle loaded(AdHandle ad) {
        network.load(ad, AdRequest{});
        frame();
        return ad;
    }
};

}  // namespace

TEST(SimulatedAdScreen, BannerGeometryBySizeAndSide) {
    struct Case {
        BannerSize size;
        BannerPosition position;
        int width, height;
        ScreenRect rect;
    };
    // A standard banner is 320 x 50 and centred: (1280 - 320) / 2 = 480, and at the bottom 800 -
    // 50 = 750. A smart one is as wide as the screen, and its height follows the screen's: 90 at
    // 800, 50 at 480, 32 at 360.
    for (Case c :
         {Case{BannerSize::Standard, BannerPosition::Top, 1280, 800, {480, 0, 320, 50}},
          Case{BannerSize::Standard, BannerPosition::Bottom, 1280, 800, {480, 750, 320, 50}},
          Case{BannerSize::Smart, BannerPosition::Top, 1280, 800, {0, 0, 1280, 90}},
          Case{BannerSize::Smart, BannerPosition::Bottom, 800, 480, {0, 430, 800, 50}},
          Case{BannerSize::Smart, BannerPosition::Top, 640, 360, {0, 0, 640, 32}}}) {
        Screen s;
        s.loaded(s.network.createBanner("unit", c.size, c.position));
        auto l = s.screen.layout(c.width, c.height);
        ASSERT_TRUE(l.banner);
        EXPECT_EQ(l.banner->x, c.rect.x);
        EXPECT_EQ(l.banner->y, c.rect.y);
        EXPECT_EQ(l.banner->w, c.rect.w);
        EXPECT_EQ(l.banner->h, c.rect.h);
        EXPECT_EQ(l.fullScreen, SimulatedAdScreen::FullScreen::None);
    }
}

TEST(SimulatedAdScreen, AFullScreenAdTakesEveryClickAndCloses) {
    struct Case {
        const char* how;
        FrameInput input;
        bool closes;
    };
    FrameInput back;
    back.backReleased = true;
    // On a 1280 x 800 screen the close button spans 1204 to 1260 across and 20 to 76 down, so a
    // click at 1230, 50 hits it and one at 640, 400 does not.
    for (Case c : {Case{"a click elsewhere", Screen::click(640, 400), false},
                   Case{"the close button", Screen::click(1230, 50), true},
                   Case{"the back key", back, true}}) {
        SCOPED_TRACE(c.how);
        Screen s;
        AdHandle ad = s.loaded(s.network.createInterstitial("unit"));
        s.network.show(ad);
        FrameInput passed = s.frame(c.input);
        EXPECT_TRUE(passed.pointer.empty());  // the game sees none of it
        EXPECT_FALSE(passed.backReleased);
        EXPECT_EQ(s.network.fullScreen().has_value(), !c.closes);
        std::vector<std::string> events = s.network.takeEvents();
        bool tapped =
            std::find(events.begin(), events.end(), "interstitial tapped") != events.end();
        // Only the click beside the button counts as a tap on the ad, and it leaves the ad open.
        // Closing by button or back key must not be logged as a tap.
        EXPECT_EQ(tapped, std::string(c.how) == "a click elsewhere");  // it leaves for its page
    }
}

TEST(SimulatedAdScreen, AVideoEndsByItselfOrWhenClosed) {
    Screen s;
    s.video.show();
    EXPECT_EQ(s.screen.layout(1280, 800).fullScreen, SimulatedAdScreen::FullScreen::Video);
    EXPECT_FALSE(s.video.isReady());  // one at a time
    // The video lasts five seconds: 299 frames of a sixtieth reach 4.98 s, and the next one ends
    // it.
    for (int i = 0; i < 299; ++i) s.frame();
    EXPECT_TRUE(s.video.playing());
    s.frame();
    EXPECT_FALSE(s.video.playing());
    s.video.show();
    s.frame(Screen::click(1230, 50));
    EXPECT_FALSE(s.video.playing());
    // A video that ran out and one that was closed leave different lines, so the two ways of
    // ending can be told apart.
    EXPECT_EQ(s.video.takeEvents(), (std::vector<std::string>{"video shown", "video ended",
                                                              "video shown", "video closed"}));
    // While the ads are not ready, show does nothing.
    s.video.setReady(false);
    s.video.show();
    EXPECT_FALSE(s.video.playing());
}

TEST(SimulatedAdScreen, ATapOnTheBannerIsTheBannersAndOtherClicksPassOn) {
    Screen s;
    AdHandle banner =
        s.loaded(s.network.createBanner("unit", BannerSize::Standard, BannerPosition::Top));
    // Atomic because the handler runs on the network's thread; settle below lets it finish before
    // the count is read.
    std::atomic<int> left{0};
    s.network.subscribe(banner, AdEvent::LeftApplication,
                        [&](AdHandle, const AdEventData&) { ++left; });
    // The banner covers 480 to 800 across and 0 to 50 down, so this press and release both fall on
    // it and together count as one tap.
    FrameInput passed = s.frame(Screen::click(640, 25));
    EXPECT_TRUE(passed.pointer.empty());
    passed = s.frame(Screen::click(640, 400));
    EXPECT_EQ(passed.pointer.size(), 2u);
    s.network.settle();
    EXPECT_EQ(left, 1);
}

TEST(SimulatedAdScreen, SizesAreInDensityIndependentPixels) {
    // A phone of 915 x 412 CSS pixels at 2.625 device pixels each.
    Screen s;
    s.loaded(s.network.createBanner("unit", BannerSize::Standard, BannerPosition::Top));
    FrameInput phone;
    phone.screenWidth = 2402;
    phone.screenHeight = 1082;
    phone.density = 2.625f;
    // Layout is given only the size in pixels. The density reaches the screen through a frame's
    // input, so this frame must come before the call.
    s.frame(phone);
    auto l = s.screen.layout(2402, 1082);
    ASSERT_TRUE(l.banner);
    EXPECT_FLOAT_EQ(l.banner->w, 320 * 2.625f);
    EXPECT_FLOAT_EQ(l.banner->h, 50 * 2.625f);
    // The banner is 320 * 2.625 = 840 px wide, which leaves (2402 - 840) / 2 = 781 px on either
    // side.
    EXPECT_FLOAT_EQ(l.banner->x, (2402 - 320 * 2.625f) / 2);
    // The close button: 56 dp square, 20 dp in from the top right corner.
    EXPECT_FLOAT_EQ(l.closeButton.w, 56 * 2.625f);
    EXPECT_FLOAT_EQ(l.closeButton.h, 56 * 2.625f);
    EXPECT_FLOAT_EQ(l.closeButton.x + l.closeButton.w, 2402 - 20 * 2.625f);

    // The smart banner: the screen's width, and 50 dp high on a screen 412 dp high (32 only
    // up to 400 dp).
    Screen smart;
    smart.loaded(smart.network.createBanner("unit", BannerSize::Smart, BannerPosition::Top));
    smart.frame(phone);
    auto sl = smart.screen.layout(2402, 1082);
    ASSERT_TRUE(sl.banner);
    EXPECT_FLOAT_EQ(sl.banner->w, 2402);
    // The height is chosen in dp, not pixels: 1082 / 2.625 is about 412 dp, just over the 400 dp
    // limit, so the banner gets 50 dp, or 131.25 px.
    EXPECT_FLOAT_EQ(sl.banner->h, 50 * 2.625f);
}

TEST(SimulatedAdScreen, AFingerJustBesideTheCloseButtonClosesTheAd) {
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "a finger" : "a mouse");
        Screen s;
        AdHandle ad = s.loaded(s.network.createInterstitial("unit"));
        s.network.show(ad);
        // 10 px left of the close button (1204..1260, 20..76 on a 1280 x 800 screen).
        FrameInput in;
        in.pointer = {{PointerAction::Press, 1194, 48, touch}, {PointerAction::Release, 1194, 48, touch}};
        s.frame(in);
        // Only a finger gets a margin around the button. The same point clicked with a mouse is a
        // click elsewhere, and the ad stays.
        EXPECT_EQ(s.network.fullScreen().has_value(), !touch);
    }
}
