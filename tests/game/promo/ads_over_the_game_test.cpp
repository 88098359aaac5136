// Full-screen ads, the wait popup and the house-ad panel over the real scenes, with the
// simulated ads on screen taking their input as in every backend.
#include <algorithm>
#include <set>

#include "engine/platform/simulated/simulated_ad_screen.h"
#include "game/ads/ads_calling_script.h"
#include "game/course/ring.h"
#include "tests/game/promo/house_ad_world.h"

namespace updraft::test {

namespace {

constexpr float kPlayX = 634, kPlayY = 553, kRingModeX = 374, kRingModeY = 364;
constexpr float kPauseX = 80, kPauseY = 150;

class AdsOverTheGame : public HouseAdWorld {
protected:
    void SetUp() override {
        HouseAdWorld::SetUp();
        throughAdScreen = true;
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    SimulatedAdScreen& screen() { return session_->ads(); }
    bool fullScreenUp() {
        return screen().layout(1280, 800).fullScreen != SimulatedAdScreen::FullScreen::None;
    }
    // The second game from the menu: Play, then the ring-course mode (code 3, then code 1).
    void startSecondGame() {
        startGame();
        settings().setInt(keys::kIsPlayedOnce, 1);
        settle();
        ASSERT_TRUE(ads().isAdsLoad);
        click(kPlayX, kPlayY);
        click(kRingModeX, kRingModeY);
    }
    const std::vector<DrawItem>& drawn() { return session_->gui().lastDrawList().items; }
    bool drawnNamed(const std::string& name) {
        return std::any_of(drawn().begin(), drawn().end(),
                           [&](const DrawItem& i) { return i.name == name; });
    }
    bool popupShown() {
        SceneObject* popup = AdsCallingScript::instanceRef->popUp_.get();
        return popup && popup->activeSelf();
    }
    Ring* ring() {
        SceneObject* o = engine().findByName("RingController");
        return o ? o->getComponent<Ring>() : nullptr;
    }
};

}  // namespace

TEST_F(AdsOverTheGame, TheGameIsPausedUnderAFullScreenAdAndGoesOnWhenItCloses) {
    // The interstitial before the second game: the menu's load of the level waits under it.
    startSecondGame();
    seconds(1.55f);
    ASSERT_TRUE(fullScreenUp());
    double time = engine().time(), realtime = engine().realtime();
    uint64_t frameCount = engine().frameCount();
    seconds(10);
    EXPECT_EQ(engine().sceneName(), "Menu");
    EXPECT_EQ(engine().time(), time);
    EXPECT_EQ(engine().realtime(), realtime);
    EXPECT_EQ(engine().frameCount(), frameCount);
    // The dispatcher's wait holds too: the popup and the blank screens stay under the ad.
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 1);
    EXPECT_TRUE(engine().covered());

    screen().network().closeFullScreen();
    seconds(0.6f);  // the half second the wait and the menu's delay had left
    EXPECT_FALSE(engine().covered());
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 0);
    EXPECT_EQ(engine().sceneName(), "GamePlay");

    // A video arriving in the middle of a flight: the glider holds still under it; once it
    // has ended the run is paused, as when the game comes back to the foreground.
    seconds(1);
    ASSERT_NE(ring(), nullptr);
    ASSERT_FALSE(ring()->isGP);
    screen().video().show();
    frames(1);
    SceneObject* glider = engine().findByTag("glider");
    ASSERT_NE(glider, nullptr);
    Vec3 at = glider->position();
    time = engine().time();
    seconds(3);
    EXPECT_EQ(glider->position(), at);
    EXPECT_EQ(engine().time(), time);
    seconds(2.1f);  // the video ends by itself
    EXPECT_FALSE(fullScreenUp());
    EXPECT_TRUE(ring()->isGP);
    EXPECT_EQ(engine().timeScale(), 0.0f);
}

// Fixed fault: the end of the interstitial wait made the screens live under a house ad that
// the back key had opened, and a tap went through the panel to the pause button.
TEST_F(AdsOverTheGame, AHouseAdOpenedDuringTheWaitKeepsTheScreensAndTheTaps) {
    startSecondGame();
    seconds(0.5f);
    back();  // in the menu: code 3, then a house ad (code 4)
    EXPECT_TRUE(panelOpen());
    seconds(1.2f);
    ASSERT_TRUE(fullScreenUp());
    click(1240, 40);  // the interstitial's close button
    EXPECT_FALSE(fullScreenUp());
    seconds(0.6f);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(engine().sceneName(), "GamePlay");
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 1);
    EXPECT_FALSE(drawnNamed("pauseBtn"));
    click(kPauseX, kPauseY);  // on the panel, where the pause button is
    frames(1);
    ASSERT_NE(ring(), nullptr);
    EXPECT_FALSE(ring()->isGP);
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FALSE(fullScreenUp());

    // Once the countdown is over the back key closes the panel and the HUD is back.
    seconds(3.5f);
    back();
    frames(1);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 0);
    EXPECT_TRUE(drawnNamed("pauseBtn"));
}

// Fixed fault: the frame that opened a panel drew nothing, and the countdown's 4 was never seen.
TEST_F(AdsOverTheGame, APanelDrawsInTheFrameItOpensAndTheCountdownShowsEveryNumber) {
    startGame();
    settle();
    ASSERT_TRUE(ads().isAdsLoad);
    back();  // the menu: a house ad
    ASSERT_TRUE(panelOpen());
    EXPECT_TRUE(drawnNamed("house_ad_backdrop.png"));
    std::set<std::string> numbers;
    for (int i = 0; i < 250 && !shown(ads().CrossBtn); ++i) {
        for (const DrawItem& item : drawn())
            if (item.kind == DrawKind::Label && item.text.size() == 1 && isdigit(item.text[0]))
                numbers.insert(item.text);
        frame();
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"0", "1", "2", "3", "4"}));

    // The wait popup, in the frame of the pause click.
    ads().CrossBtnPress();
    settings().setInt(keys::kMode, 2);
    settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frames(2);
    click(kPauseX, kPauseY);
    ASSERT_TRUE(popupShown());
    EXPECT_TRUE(drawnNamed("wait_popup.png"));
}

}  // namespace updraft::test
