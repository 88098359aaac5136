#pragma once
// The ad network of desktop and headless runs: no ads come from outside; every request is
// answered by the fill rule in force when it was loaded, and notifications are raised on a
// thread of the network's own, as a phone SDK may do.
//
// Time is the real time of the frames (`update`), so headless runs stay repeatable: the
// notifications that fall due in one frame are raised while that frame runs and have all run
// before the next frame begins.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ad_network.h"
#include "engine/platform/simulated/notification_thread.h"

namespace updraft {

// How loads are answered.
struct AdFill {
    enum class Mode {
        All,    // every load succeeds at once
        None,   // every load fails with "No fill"
        After,  // every load succeeds `seconds` later
        Fail,   // every load fails with `message`
    };
    Mode mode = Mode::All;
    float seconds = 0;
    std::string message{};

    // "all", "none", "after:SECONDS" or "fail:MESSAGE"; nothing for any other text.
    [[nodiscard]] static std::optional<AdFill> parse(std::string_view text);
};

enum class AdKind { Banner, Interstitial, Rewarded };

class SimulatedAdNetwork : public AdNetwork {
public:
    void setPauseAppInBackground(bool pause) override { pauseInBackground_ = pause; }
    void initialize(const std::string& appId) override { initializedWith_ = appId; }
    AdHandle createBanner(const std::string& adUnitId, BannerSize size,
                          BannerPosition position) override;
    AdHandle createInterstitial(const std::string& adUnitId) override;
    AdHandle createRewardedAd(const std::string& adUnitId) override;
    void subscribe(AdHandle ad, AdEvent event, AdHandler handler) override;
    void load(AdHandle ad, const AdRequest& request) override;
    bool isLoaded(AdHandle ad) const override;
    void show(AdHandle ad) override;
    void destroy(AdHandle ad) override;

    // --- The simulation's controls (main thread) ---
    // The rule for loads from now on.
    void setFill(AdFill fill) { fill_ = std::move(fill); }
    // What a closed rewarded ad grants (reported, never granted by the game).
    void setReward(std::string type, double amount) {
        rewardType_ = std::move(type);
        rewardAmount_ = amount;
    }
    // Advances the network's clock by one frame of real time: first waits for the
    // notifications of the last frame, then raises those now due.
    void update(float realSeconds);
    // Waits until every notification raised so far has run.
    void settle() { thread_.settle(); }
    // The player closes the full-screen ad, if one is up.
    void closeFullScreen();
    // The player taps the full-screen ad outside its close button: an interstitial leaves the
    // game for its page (and stays up, as when the player comes back).
    void tapFullScreen();
    // The player taps the banner: it opens its page and leaves the game.
    void tapBanner();

    // --- What a player would see, and what was asked (main thread) ---
    struct Banner {
        BannerSize size;
        BannerPosition position;
    };
    // The banner on screen: the newest loaded banner view.
    std::optional<Banner> banner() const;
    int bannerViews() const;
    // The kind of ad on the full screen, if any.
    std::optional<AdKind> fullScreen() const;
    const std::optional<std::string>& initializedWith() const { return initializedWith_; }
    bool pausesInBackground() const { return pauseInBackground_; }
    struct Load {
        AdKind kind;
        std::string adUnitId;
        AdRequest request;
    };
    // The loads and the shows, closes and destroys since the last call; the records empty.
    std::vector<Load> takeLoads();
    std::vector<std::string> takeEvents();

private:
    struct Ad {
        AdKind kind;
        std::string adUnitId;
        BannerSize size = BannerSize::Smart;
        BannerPosition position = BannerPosition::Top;
        bool loaded = false;
        bool showing = false;
        std::optional<double> loadDueAt{};     // a load in progress
        std::optional<std::string> failure{};  // its outcome: a failure's message, or success
        std::map<AdEvent, std::vector<AdHandler>> handlers{};
    };
    AdHandle create(AdKind kind, const std::string& adUnitId);
    void raise(uint64_t id, const Ad& ad, AdEvent event, AdEventData data = {});
    Ad* find(AdHandle ad);
    const Ad* find(AdHandle ad) const;

    std::map<uint64_t, Ad> ads_;  // by handle id, oldest first
    uint64_t nextId_ = 1;
    double now_ = 0;  // seconds of real time
    AdFill fill_;
    std::string rewardType_ = "coins";
    double rewardAmount_ = 10;
    bool pauseInBackground_ = false;
    std::optional<std::string> initializedWith_;
    std::vector<Load> loads_;
    std::vector<std::string> events_;
    NotificationThread thread_;  // last: stops before the handlers it may still run go
};

const char* adKindName(AdKind kind);

}  // namespace updraft
