#pragma once
// The mobile ad network as the game sees it: banner views, interstitials and rewarded ads,
// each reached by a handle, loaded with a request and reporting back through notifications.
// A phone build puts the network's own SDK behind this; desktop and headless runs use
// SimulatedAdNetwork.
//
// Every call is made on the main thread. Notifications may be raised on a thread of the
// network's own: a handler must be safe to run there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace updraft {

// One banner view, interstitial or rewarded ad of the network; empty when none.
struct AdHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AdHandle&) const = default;
};

enum class BannerSize {
    Smart,     // the screen's full width, a height the network chooses
    Standard,  // 320 x 50
};

enum class BannerPosition { Top, Bottom };

enum class Gender { Unknown, Male, Female };

// What a load asks for: targeting options, kept in the order they were added.
struct AdRequest {
    struct Option {
        std::string name;  // "testDevice", "keyword", "gender", "birthday", "childDirected",
                           // or "extra:KEY"
        std::string value;
        bool operator==(const Option&) const = default;
    };
    std::vector<Option> options;

    AdRequest& testDevice(const std::string& id) { return add("testDevice", id); }
    AdRequest& keyword(const std::string& word) { return add("keyword", word); }
    AdRequest& gender(Gender g);
    AdRequest& birthday(int year, int month, int day);  // written YYYY-MM-DD
    AdRequest& childDirected(bool yes) { return add("childDirected", yes ? "true" : "false"); }
    AdRequest& extra(const std::string& key, const std::string& value) {
        return add("extra:" + key, value);
    }

private:
    AdRequest& add(std::string name, std::string value) {
        options.push_back({std::move(name), std::move(value)});
        return *this;
    }
};

enum class AdEvent {
    Loaded,
    FailedToLoad,     // data: message
    Opening,          // the ad goes full screen (or a banner opens its page)
    Closed,           // the player closed it
    LeftApplication,  // the ad sent the player out of the game
    FailedToShow,     // rewarded ads; data: message
    EarnedReward,     // rewarded ads; data: reward type and amount
};

struct AdEventData {
    std::string message{};     // FailedToLoad, FailedToShow
    std::string rewardType{};  // EarnedReward
    double rewardAmount = 0;
};

// Runs with the ad that raised the notification and its data, possibly on the network's thread.
using AdHandler = std::function<void(AdHandle sender, const AdEventData& data)>;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Whether the network pauses the app while it is in the background (an iOS option).
    virtual void setPauseAppInBackground(bool pause) = 0;
    // Starts the network for the app `appId`.
    virtual void initialize(const std::string& appId) = 0;

    // A banner view for ad unit `adUnitId`; once loaded it shows by itself.
    virtual AdHandle createBanner(const std::string& adUnitId, BannerSize size,
                                  BannerPosition position) = 0;
    virtual AdHandle createInterstitial(const std::string& adUnitId) = 0;
    virtual AdHandle createRewardedAd(const std::string& adUnitId) = 0;

    // Runs `handler` whenever `ad` raises `event`, in subscription order.
    virtual void subscribe(AdHandle ad, AdEvent event, AdHandler handler) = 0;
    // Starts loading; success or failure comes as a notification.
    virtual void load(AdHandle ad, const AdRequest& request) = 0;
    // True when a show would present the ad (interstitials, rewarded ads). False for none.
    virtual bool isLoaded(AdHandle ad) const = 0;
    // Puts a loaded interstitial or rewarded ad on the full screen; its close is a notification.
    virtual void show(AdHandle ad) = 0;
    // Takes the ad off the screen and releases it. Once this returns, none of its handlers
    // runs again. Destroying an empty or unknown handle does nothing.
    virtual void destroy(AdHandle ad) = 0;
};

}  // namespace updraft
