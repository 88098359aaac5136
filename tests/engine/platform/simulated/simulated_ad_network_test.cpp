// The simulated ad network: its fill rules, its notifications on a thread of its own, shows
// and closes, and destroy's promise that no handler runs afterwards.
#include "engine/platform/simulated/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace updraft;

namespace {

// Records the notifications of one ad, from whatever thread they come.
struct Recorder {
    std::mutex mutex;
    std::vector<std::pair<AdEvent, std::string>> events;
    std::vector<std::thread::id> threads;

    // The handlers keep a pointer to this recorder and run on the network's thread, so the
    // recorder must outlive the network: the tests declare it first, which destroys it last.
    // FailedToShow is not among the events, and a test that needs it subscribes by itself.
    void listen(SimulatedAdNetwork& network, AdHandle ad) {
        for (AdEvent e : {AdEvent::Loaded, AdEvent::FailedToLoad, AdEvent::Opening, AdEvent::Closed,
                          AdEvent::LeftApplication, AdEvent::EarnedReward}) {
            network.subscribe(ad, e, [this, e](AdHandle, const AdEventData& d) {
                std::lock_guard lock(mutex);
                // One string stands for either field: a failed load records its message, such as
                // "No fill", a reward its type, such as "coins", and an event with neither records
                // "".
                events.emplace_back(e, d.message.empty() ? d.rewardType : d.message);
                threads.push_back(std::this_thread::get_id());
            });
        }
    }
    // Copies and clears under the lock, so each call returns only what came since the one before.
    // The thread ids are not cleared and add up over the recorder's life.
    std::vector<std::pair<AdEvent, std::string>> take() {
        std::lock_guard lock(mutex);
        auto out = events;
        events.clear();
        return out;
    }
};

using Events = std::vector<std::pair<AdEvent, std::string>>;

}  // namespace

TEST(AdFill, ParsesEachModeAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
        AdFill::Mode mode;
        float seconds;
        const char* message;
    };
    for (Case c : {Case{"all", true, AdFill::Mode::All, 0, ""},
                   Case{"none", true, AdFill::Mode::None, 0, ""},
                   Case{"after:1.5", true, AdFill::Mode::After, 1.5f, ""},
                   Case{"fail:Network error", true, AdFill::Mode::Fail, 0, "Network error"},
                   Case{"after:", false, {}, 0, ""}, Case{"after:-1", false, {}, 0, ""},
                   Case{"after:2s", false, {}, 0, ""}, Case{"fail:", false, {}, 0, ""},
                   Case{"some", false, {}, 0, ""}, Case{"", false, {}, 0, ""}}) {
        // A number must follow "after:" with nothing behind it and no minus sign, so "after:2s"
        // and "after:-1" are refused; "fail:" needs a message.
        auto fill = AdFill::parse(c.text);
        ASSERT_EQ(fill.has_value(), c.ok) << c.text;
        // A refused text gives no value to look into; the last three columns of its row are only
        // fillers.
        if (!fill) continue;
        EXPECT_EQ(fill->mode, c.mode) << c.text;
        EXPECT_EQ(fill->seconds, c.seconds) << c.text;
        EXPECT_EQ(fill->message, c.message) << c.text;
    }
}

TEST(SimulatedAdNetwork, AnswersLoadsByTheFillRuleOnItsOwnThread) {
    struct Case {
        const char* fill;
        float answeredAfter;  // seconds
        bool loaded;
        const char* message;
    };
    for (Case c : {Case{"all", 0, true, ""}, Case{"none", 0, false, "No fill"},
                   Case{"after:0.5", 0.5f, true, ""},
                   Case{"fail:Network error", 0, false, "Network error"}}) {
        SCOPED_TRACE(c.fill);
        Recorder rec;
        SimulatedAdNetwork network;
        network.setFill(*AdFill::parse(c.fill));
        AdHandle ad = network.createInterstitial("unit");
        rec.listen(network, ad);
        network.load(ad, AdRequest{});
        EXPECT_FALSE(network.isLoaded(ad));  // never before the answer
        float elapsed = 0;
        // Runs up to the last step before the answer is due. For 0.5 s that is 29 silent steps, to
        // 0.483 s, and the update after the loop reaches 0.5 s. The 1e-4 keeps rounding from
        // adding a thirtieth step here. For 0 s the loop does not run at all.
        while (elapsed + 1.0f / 60.0f + 1e-4f < c.answeredAfter) {
            network.update(1.0f / 60.0f);
            elapsed += 1.0f / 60.0f;
            // Without this wait an answer sent too early could still be on its way when the
            // recorder is checked, and the check would pass.
            network.settle();
            ASSERT_TRUE(rec.take().empty()) << elapsed;
        }
        network.update(1.0f / 60.0f);
        network.settle();
        Events expected = {{c.loaded ? AdEvent::Loaded : AdEvent::FailedToLoad, c.message}};
        EXPECT_EQ(rec.take(), expected);
        EXPECT_EQ(network.isLoaded(ad), c.loaded);
        // As take leaves the ids alone, this counts the notifications of the whole case: one load,
        // one answer.
        ASSERT_EQ(rec.threads.size(), 1u);
        EXPECT_NE(rec.threads[0], std::this_thread::get_id());
    }
}

TEST(SimulatedAdNetwork, AnInterstitialShowsOnceAndReportsItsOpeningAndClose) {
    Recorder rec;
    SimulatedAdNetwork network;
    AdHandle ad = network.createInterstitial("unit");
    rec.listen(network, ad);
    network.show(ad);  // not loaded: nothing
    EXPECT_FALSE(network.fullScreen());
    network.load(ad, AdRequest{});
    // The answer to a load comes with an update. No fill rule is set here, and the default one
    // fills at the first update.
    network.update(0.016f);
    network.show(ad);
    EXPECT_EQ(network.fullScreen(), AdKind::Interstitial);
    // Showing uses up the load: the ad stops counting as loaded while it is still on screen, and
    // another show would need another load.
    EXPECT_FALSE(network.isLoaded(ad));
    network.closeFullScreen();
    EXPECT_FALSE(network.fullScreen());
    network.settle();
    EXPECT_EQ(rec.take(),
              (Events{{AdEvent::Loaded, ""}, {AdEvent::Opening, ""}, {AdEvent::Closed, ""}}));
    // A second record, of plain text, kept by the network itself. The show that was refused leaves
    // no line in it.
    EXPECT_EQ(network.takeEvents(),
              (std::vector<std::string>{"interstitial shown", "interstitial closed"}));
}

TEST(SimulatedAdNetwork, ARewardedAdReportsItsRewardBeforeItsClose) {
    Recorder rec;
    SimulatedAdNetwork network;
    network.setReward("coins", 10);
    AdHandle ad = network.createRewardedAd("unit");
    rec.listen(network, ad);
    // Listen leaves this event out. The handler writes to the same vector as the others, so it
    // takes the recorder's mutex too.
    network.subscribe(ad, AdEvent::FailedToShow, [&](AdHandle, const AdEventData& d) {
        std::lock_guard lock(rec.mutex);
        rec.events.emplace_back(AdEvent::FailedToShow, d.message);
    });
    // An interstitial that is not loaded ignores show, but a rewarded ad answers with
    // FailedToShow. It is taken by itself, so that the list further down starts from the load.
    network.show(ad);  // not loaded yet
    network.settle();
    EXPECT_EQ(rec.take(), (Events{{AdEvent::FailedToShow, "Ad not ready"}}));
    network.load(ad, AdRequest{});
    network.update(0.016f);
    network.show(ad);
    // Closing right after the show still earns the reward, and its notification must come ahead of
    // Closed.
    network.closeFullScreen();
    network.settle();
    EXPECT_EQ(rec.take(), (Events{{AdEvent::Loaded, ""},
                                  {AdEvent::Opening, ""},
                                  {AdEvent::EarnedReward, "coins"},
                                  {AdEvent::Closed, ""}}));
}

TEST(SimulatedAdNetwork, NoHandlerOfADestroyedAdRunsOnceDestroyReturns) {
    SimulatedAdNetwork network;
    std::atomic<int> runs{0};
    std::atomic<bool> slow{true};
    AdHandle ad = network.createBanner("unit", BannerSize::Smart, BannerPosition::Top);
    // Three handlers of 20 ms each keep the delivery going long enough for destroy to be called
    // before it is over.
    for (int i = 0; i < 3; ++i) {
        network.subscribe(ad, AdEvent::Loaded, [&](AdHandle, const AdEventData&) {
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++runs;
        });
    }
    network.load(ad, AdRequest{});
    network.update(0.016f);  // the notification is on its way
    network.destroy(ad);
    // Any count from 0 to 3 will do, depending on how far the delivery got. The test only asks
    // that it stays the same through settle and a wait longer than one handler takes.
    int afterDestroy = runs;
    network.settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(runs, afterDestroy);
    EXPECT_EQ(network.bannerViews(), 0);
    EXPECT_FALSE(network.isLoaded(ad));
    network.destroy(ad);  // twice, or an empty handle: nothing
    network.destroy(AdHandle{});
}

TEST(SimulatedAdNetwork, TheBannerOnScreenIsTheNewestLoadedView) {
    SimulatedAdNetwork network;
    AdHandle top = network.createBanner("unit", BannerSize::Smart, BannerPosition::Top);
    network.load(top, AdRequest{});
    EXPECT_FALSE(network.banner());  // not before it has loaded
    network.update(0.016f);
    ASSERT_TRUE(network.banner());
    EXPECT_EQ(network.banner()->position, BannerPosition::Top);
    AdHandle bottom = network.createBanner("unit", BannerSize::Standard, BannerPosition::Bottom);
    network.load(bottom, AdRequest{});
    network.update(0.016f);
    EXPECT_EQ(network.banner()->position, BannerPosition::Bottom);
    EXPECT_EQ(network.banner()->size, BannerSize::Standard);
    // Loading the bottom banner does not remove the top one: both views still exist, though banner
    // reports only the newer.
    EXPECT_EQ(network.bannerViews(), 2);
}
