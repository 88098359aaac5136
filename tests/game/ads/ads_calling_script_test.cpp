// The ad dispatcher over the simulated networks: the codes and their flows, the interstitial
// wait, the banner, the start-up sequence, the notifications and leaving the game.
#include "game/ads/ads_calling_script.h"

#include <cmath>

#include "game/promo/home_ads.h"
#include "tests/game/ads/ads_fixture.h"

using namespace updraft;
using namespace updraft::testing_ads;

namespace {

// The tests share a fixture whose records pile up between checks: loads, banner events and log
// lines stay until they are taken. Tests about later behaviour call start(); tests about the
// start-up itself call loadAds() directly, since start() throws away what those need to read.
class AdDispatcher : public AdsFixture {
protected:
    // The dispatcher scene with its start-up loads answered.
    void start() {
        loadAds();
        frames(1);
        // The results are dropped on purpose. Without this, the loads and lines of the start-up
        // would mix with those a test causes, and the exact comparisons below would fail.
        network_.takeLoads();
        network_.takeEvents();
        log();
    }
    int objectsNamed(const std::string& name) {
        // Counts matches instead of using findByName, which gives a single object and so would
        // hide a leftover duplicate.
        int n = 0;
        for (const auto& o : engine_->objects()) n += o->name() == name ? 1 : 0;
        return n;
    }
};

}  // namespace

// --- The codes and the flows ---

TEST_F(AdDispatcher, CodesOneAlternateTheFlowsAcrossSceneLoads) {
    start();
    // Kept to compare addresses after the reload: the same object must still answer, or the
    // alternation would have no memory of the first two codes.
    AdsCallingScript* first = &ads();
    send(1);  // FlowAdsOne: the loaded interstitial comes first
    EXPECT_EQ(ads().Adno, 1);
    EXPECT_EQ(adsWait(), 1);
    EXPECT_FALSE(video_.playing());
    // Ends the wait by hand, before its timer can show the interstitial, so the zero wait read
    // after the second code is not disturbed by this one.
    ads().OffAdmobIntWait();

    send(1);  // FlowAdsTwo: the ready video comes first
    EXPECT_EQ(ads().Adno, 0);
    EXPECT_TRUE(video_.playing());
    EXPECT_EQ(adsWait(), 0);
    // The list has not been taken since start(), so it covers both codes so far: exactly one
    // interstitial was requested between them.
    EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Interstitial});
    video_.close();

    ASSERT_TRUE(engine_->loadScene("ads_dispatcher"));
    frames(1);
    ASSERT_EQ(&ads(), first);
    send(1);  // FlowAdsOne again: the alternation carried over
    EXPECT_EQ(ads().Adno, 1);
    EXPECT_EQ(adsWait(), 1);
    EXPECT_FALSE(video_.playing());
    std::vector<std::string> lines = log();
    // The log is read once, at the end, so it holds the lines of all three sends. Each is the code
    // followed by "tttt", and std::count matches whole lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1tttt"), 3);
}

TEST_F(AdDispatcher, ASecondCopyInAReloadedSceneRemovesItselfWithItsChildrenFirst) {
    start();
    AdsCallingScript* first = &ads();
    HomeAds* house = HomeAds::instanceRef;
    ASSERT_TRUE(engine_->loadScene("ads_dispatcher"));
    frames(2);
    EXPECT_EQ(&ads(), first);
    EXPECT_EQ(HomeAds::instanceRef, house);
    EXPECT_EQ(objectsNamed("ads"), 1);
    EXPECT_EQ(objectsNamed("wait popup"), 1);
    EXPECT_EQ(objectsNamed("HomeAds"), 1);
    // The copy never reached its start-up sequence: nothing was created or loaded.
    EXPECT_TRUE(network_.takeLoads().empty());
    // The banner of the surviving dispatcher outlives the scene load, so one view is expected here
    // and not zero.
    EXPECT_EQ(network_.bannerViews(), 1);
    EXPECT_EQ(engine_->findByName("ads"), &first->object());
}

TEST_F(AdDispatcher, EveryCodeIsLoggedAndUnknownCodesDoNothingElse) {
    start();
    // Codes 1 to 4 have flows. These values are the neighbours on either side, a negative and one
    // far out.
    for (int code : {0, 5, -1, 42}) {
        send(code);
        // A frame passes before the checks, so work put off to the next frame would be caught as
        // well.
        frames(1);
        std::vector<std::string> lines = log();
        EXPECT_TRUE(has(lines, std::to_string(code) + "tttt")) << code;
        EXPECT_TRUE(network_.takeLoads().empty()) << code;
        EXPECT_TRUE(network_.takeEvents().empty()) << code;
        EXPECT_EQ(adsWait(), 0) << code;
    }
}

TEST_F(AdDispatcher, WithNothingLoadedAHouseAdIsAskedForAndAnInterstitialRequested) {
    // Set before start(), because the start-up loads must go unfilled too; an interstitial loaded
    // there would give the first flow something to show.
    network_.setFill({.mode = AdFill::Mode::None});
    video_.setReady(false);
    start();
    // The variable is just a label for failures. Sending code 1 twice covers both flows because
    // the dispatcher alternates by itself.
    for (int flow : {1, 2}) {
        send(1);
        std::vector<std::string> lines = log();
        EXPECT_TRUE(has(lines, "False  :: 00Fetch::: False")) << "flow " << flow;
        EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Interstitial}) << "flow " << flow;
        EXPECT_EQ(adsWait(), 0);
        frames(1);
    }
}

TEST_F(AdDispatcher, WithoutInterstitialsCodeOneNeverWaitsButStillRequests) {
    video_.setReady(false);
    start();
    ads().useIntertitial = false;
    // The interstitial was loaded at start-up, before the flag was cleared. This makes sure that
    // the missing wait below comes from the flag and not from a missing ad.
    ASSERT_TRUE(network_.isLoaded(ads().interstitial));
    for (int flow : {1, 2}) {
        send(1);
        EXPECT_EQ(adsWait(), 0) << "flow " << flow;
        EXPECT_FALSE(popupShown());
        EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Interstitial}) << "flow " << flow;
        frames(2);
        EXPECT_FALSE(network_.fullScreen());
    }
}

TEST_F(AdDispatcher, HouseAdCodesReachTheHouseAdController) {
    start();
    send(4);
    EXPECT_TRUE(has(log(), "False  :: 00Fetch::: False"));
    // Set to 1 first, so that the zero read after the close must have been written by it.
    engine_->settings().setInt("isAdsWait", 1);
    engine_->send(adsObject(), "OffMyCampaign");
    EXPECT_EQ(adsWait(), 0);  // the panel's close wrote it
    // Clears the reference to the controller. The log was emptied by the check above, so a line
    // found at the end could come only from the second code 4.
    ads().CampaignAds = {};
    send(4);  // no controller: nothing, not even its log line
    engine_->send(adsObject(), "OffMyCampaign");
    EXPECT_FALSE(has(log(), "False  :: 00Fetch::: False"));
}

// --- The interstitial wait ---

TEST_F(AdDispatcher, TheWaitShowsThePopupAtOnceThenTheInterstitialThenEndsInRealTime) {
    video_.setReady(false);  // both flows take the interstitial
    start();
    // The second pass stops game time and expects the same frame counts, which proves that the
    // timers do not follow the time scale. The two passes also take one flow each.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        engine_->setTimeScale(scale);
        ASSERT_TRUE(network_.isLoaded(ads().interstitial));
        send(1);
        EXPECT_TRUE(popupShown());
        EXPECT_EQ(adsWait(), 1);
        // The first timer is 1.5 s, or 90 frames. The checks at 85 and 95 frames bracket it with
        // room for rounding on both sides.
        frames(85);  // 1.42 s
        EXPECT_FALSE(network_.fullScreen());
        frames(10);  // 1.58 s
        EXPECT_EQ(network_.fullScreen(), AdKind::Interstitial);
        EXPECT_TRUE(has(log(), "Show intertitial...909090"));
        frames(15);  // 1.83 s: the popup stays a little longer
        EXPECT_TRUE(popupShown());
        EXPECT_EQ(adsWait(), 1);
        // Fixed fault: the wait ran on under the interstitial; the game is paused under it.
        frames(15);
        // By now 125 frames have passed, 2.08 s. That is more than the 1.5 s and the closing half
        // second together, so a popup still up means the second timer stands still under the ad.
        EXPECT_TRUE(popupShown());

        // The player closes it; the next frame asks for a new one, loaded in the one after.
        network_.takeLoads();
        network_.closeFullScreen();
        frames(1);
        EXPECT_TRUE(has(log(), "HandleInterstitialClosed event received"));
        frames(1);
        EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Interstitial});
        // With the two single frames above this makes 30 frames since the close, which is 0.5 s.
        frames(28);  // the rest of the half second after the show
        EXPECT_FALSE(popupShown());
        EXPECT_EQ(adsWait(), 0);
        frames(1);
    }
}

TEST_F(AdDispatcher, ASecondCodeOneDuringTheWaitRestartsTheFirstTimer) {
    video_.setReady(false);
    start();
    send(1);
    seconds(1.0f);
    send(1);
    EXPECT_EQ(ads().timeLeft, 1.5f);
    frames(85);  // 2.42 s after the first code: without the restart it would be up
    EXPECT_FALSE(network_.fullScreen());
    EXPECT_TRUE(popupShown());
    frames(10);
    EXPECT_EQ(network_.fullScreen(), AdKind::Interstitial);
}

TEST_F(AdDispatcher, AnInterstitialGoneBeforeTheShowIsRequestedAgainAndTheWaitStillEnds) {
    video_.setReady(false);
    start();
    send(1);
    // Destroyed after the code was sent, so the wait has already begun with a loaded ad. Emptying
    // the loads next leaves just the request made when the timer ends.
    network_.destroy(ads().interstitial);  // no longer loaded when the timer ends
    network_.takeLoads();
    seconds(1.6f);
    EXPECT_FALSE(network_.fullScreen());
    EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Interstitial});
    // The total is now 2.15 s, past 1.5 + 0.5. Nothing covers the screen, so the second timer runs
    // on without a close.
    seconds(0.55f);
    EXPECT_EQ(adsWait(), 0);
    EXPECT_FALSE(popupShown());
}

TEST_F(AdDispatcher, ShowAdmobIntShowsAtOnceAndEndsTheWaitHalfASecondLater) {
    start();
    engine_->send(adsObject(), "ShowAdmobInt");
    EXPECT_EQ(network_.fullScreen(), AdKind::Interstitial);
    EXPECT_TRUE(ads().isSectimer);
    // Fixed fault: the half second ran under the interstitial; it counts once it is closed.
    network_.closeFullScreen();
    // 35 frames are 0.58 s, just over the half second counted from the close.
    frames(35);
    EXPECT_FALSE(ads().isSectimer);
}

// --- The banner ---

TEST_F(AdDispatcher, CodeTwoReplacesTheBannerAndCodeThreeRemovesIt) {
    start();
    ASSERT_EQ(network_.bannerViews(), 1);  // from the start-up sequence
    send(2);
    // Sent again with no frame between: the first code destroys the start-up banner, the second
    // the view just made. Hence two events and still one view.
    send(2);
    EXPECT_EQ(network_.bannerViews(), 1);
    EXPECT_EQ(network_.takeEvents(),
              (std::vector<std::string>{"banner destroyed", "banner destroyed"}));
    send(3);
    EXPECT_EQ(network_.bannerViews(), 0);
    EXPECT_FALSE(ads().bannerView);
    EXPECT_EQ(network_.takeEvents(), std::vector<std::string>{"banner destroyed"});
    send(3);  // none: nothing
    engine_->send(adsObject(), "HideBanner");
    EXPECT_TRUE(network_.takeEvents().empty());
    engine_->send(adsObject(), "ShowBanner");
    frames(1);
    EXPECT_TRUE(network_.banner());
}

TEST_F(AdDispatcher, TheBannerSizeFollowsIsSmartBanner) {
    struct Case {
        bool isSmartBanner;
        BannerSize size;
    };
    // The pairs pin the mapping as the dispatcher applies it: true asks for Standard, false for
    // Smart.
    for (Case c : {Case{true, BannerSize::Standard}, Case{false, BannerSize::Smart}}) {
        start();
        ads().isSmartBanner = c.isSmartBanner;
        send(2);
        frames(1);
        ASSERT_TRUE(network_.banner());
        EXPECT_EQ(network_.banner()->size, c.size) << c.isSmartBanner;
        EXPECT_EQ(network_.bannerViews(), 1);
    }
}

TEST_F(AdDispatcher, ChangeBannerPosiMovesOnlyTheNextBanner) {
    start();
    ASSERT_EQ(network_.banner()->position, BannerPosition::Top);
    engine_->send(adsObject(), "ChangeBannerPosi");
    frames(1);
    EXPECT_EQ(network_.banner()->position, BannerPosition::Top);
    send(2);
    frames(1);
    EXPECT_EQ(network_.banner()->position, BannerPosition::Bottom);
}

TEST_F(AdDispatcher, ABannerThatFailsStaysAbsentUntilTheNextCodeTwo) {
    start();
    network_.setFill({.mode = AdFill::Mode::Fail, .message = "Network error"});
    send(2);
    frames(1);
    EXPECT_TRUE(has(log(), "HandleFailedToReceiveAd event received with message: Network error"));
    // Two seconds of frames, to show that no retry brings the banner back.
    frames(120);
    EXPECT_FALSE(network_.banner());
    network_.setFill({});
    send(2);
    frames(1);
    EXPECT_TRUE(network_.banner());
    EXPECT_TRUE(has(log(), "HandleAdLoaded event received"));
}

// --- Start-up, requests, notifications ---

TEST_F(AdDispatcher, StartUpInitialisesWithTheAppIdOnlyWhenOneIsSet) {
    struct Case {
        std::optional<std::string> appId;
    };
    for (Case c : {Case{"test-app"}, Case{""}, Case{std::nullopt}}) {
        // Each case gets its own network and engine, so an initialisation recorded for one id
        // cannot be mistaken for the next case's.
        SimulatedAdNetwork network;
        Engine engine(registry_, *settings_, EngineOptions{});  // goes before its network
        engine.provide<AdNetwork>(&network);
        SceneObject& o = engine.createObject("ads");
        auto& d =
            static_cast<AdsCallingScript&>(o.addComponent(*registry_.find("AdsCallingScript")));
        // Set between adding the component and createComponents, so the id is in place before the
        // start-up sequence reads it.
        d.appId = c.appId;
        engine.createComponents(o);
        engine.frame({}, 1.0f / 60.0f);
        EXPECT_EQ(network.initializedWith(), c.appId);
        EXPECT_TRUE(network.pausesInBackground());
        EXPECT_TRUE(network.takeLoads().empty());  // no use* flag set
    }
}

TEST_F(AdDispatcher, EveryLoadCarriesTheSameRequestOptionsInOrder) {
    loadAds();
    std::vector<AdRequest::Option> expected = {
        {"testDevice", "SIMULATOR"}, {"testDevice", "0123456789ABCDEF0123456789ABCDEF"},
        {"keyword", "game"},         {"gender", "male"},
        {"birthday", "1985-01-01"},  {"childDirected", "false"},
        {"extra:color_bg", "9B30FF"}};
    std::vector<SimulatedAdNetwork::Load> loads = network_.takeLoads();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(loads.size(), 3u);  // banner, interstitial, rewarded ad, in that order
    EXPECT_EQ(loads[0].kind, AdKind::Banner);
    EXPECT_EQ(loads[0].adUnitId, "test-banner");
    EXPECT_EQ(loads[1].kind, AdKind::Interstitial);
    EXPECT_EQ(loads[1].adUnitId, "test-interstitial");
    EXPECT_EQ(loads[2].kind, AdKind::Rewarded);
    EXPECT_EQ(loads[2].adUnitId, "test-rewarded");
    // Comparing whole vectors checks order and repeats too: "testDevice" appears twice, which a
    // map would merge.
    for (const auto& l : loads) EXPECT_EQ(l.request.options, expected);
}

TEST_F(AdDispatcher, TheRewardLineGivesAmountAndTypeAndGrantsNothing) {
    start();
    struct Case {
        double amount;
        const char* type;
        const char* line;
    };
    // The cases cover how the amount is printed: a whole number without decimals, a fraction, and
    // a value large enough for an exponent.
    for (Case c : {Case{10, "coins", "HandleRewardedAdRewarded event received for 10 coins"},
                   Case{2.5, "coins", "HandleRewardedAdRewarded event received for 2.5 coins"},
                   Case{1e21, "gems", "HandleRewardedAdRewarded event received for 1e+21 gems"}}) {
        ads().HandleUserEarnedReward({}, {.rewardType = c.type, .rewardAmount = c.amount});
        EXPECT_TRUE(has(log(), c.line)) << c.line;
    }

    // Through the network: shown, closed, rewarded; nothing stored.
    network_.setReward("coins", 2.5);
    // The count of stored keys is compared after the reward, so a reward saved under a new key
    // would show.
    size_t keys = settings_->values().size();
    engine_->send(adsObject(), "ShowRewarded_Admob");
    EXPECT_EQ(network_.fullScreen(), AdKind::Rewarded);
    network_.closeFullScreen();
    frames(1);
    std::vector<std::string> lines = log();
    EXPECT_TRUE(has(lines, "HandleRewardedAdOpening event received"));
    EXPECT_TRUE(has(lines, "HandleRewardedAdRewarded event received for 2.5 coins"));
    EXPECT_TRUE(has(lines, "HandleRewardedAdClosed event received"));
    EXPECT_EQ(settings_->values().size(), keys);
    // Not reloaded after the show until the next ShowRewarded_Admob finds none.
    EXPECT_TRUE(network_.takeLoads().empty());
    engine_->send(adsObject(), "ShowRewarded_Admob");
    EXPECT_EQ(loadedKinds(), std::vector<AdKind>{AdKind::Rewarded});
}

TEST_F(AdDispatcher, FailedLoadsAreLoggedWithTheNetworksMessage) {
    network_.setFill({.mode = AdFill::Mode::Fail, .message = "Network error"});
    loadAds();
    frames(1);
    std::vector<std::string> lines = log();
    for (const char* line :
         {"HandleFailedToReceiveAd event received with message: Network error",
          "HandleInterstitialFailedToLoad event received with message: Network error",
          "HandleRewardedAdFailedToLoad event received with message: Network error"})
        EXPECT_TRUE(has(lines, line)) << line;
    // No retry of its own.
    frames(120);
    EXPECT_EQ(network_.takeLoads().size(), 3u);  // the start-up's three
}

TEST_F(AdDispatcher, QuitWritesTheSettingsAndAsksToLeave) {
    start();
    settings_->setInt("probe", 42);
    engine_->send(adsObject(), "Quit");
    EXPECT_TRUE(device_.quitRequested());
    // A second store reads the same folder, so 42 can only come from what Quit wrote to disk.
    Settings reread(dataDir_.string());
    EXPECT_EQ(reread.getInt("probe"), 42);
}

TEST_F(AdDispatcher, DeltaTimeMovesATenthOfTheWayEachFrame) {
    start();
    ads().deltaTime = 0;
    frames(1);
    // One step from 0 toward a frame of 1/60: 0 + 0.1 * (1/60 - 0) = 0.1/60.
    EXPECT_NEAR(ads().deltaTime, 0.1f / 60, 1e-7);
    engine_->setTimeScale(0);
    frames(1);
    // With game time stopped the target is 0, so the value falls by a tenth: 0.1/60 * 0.9 =
    // 0.09/60. Real time would have raised it to 0.19/60.
    EXPECT_NEAR(ads().deltaTime, 0.09f / 60, 1e-7);
}
