#pragma once
// The ad network and the video ads of the browser build when the page has connected a web ad
// network to the game's ad bridge (ad_bridge.js, the object UpdraftAds): every call of the game
// goes to the connected object, and its notifications come back on the page's event loop,
// between frames. Without a connected network the simulated one stays in use.
//
// A full-screen ad (an interstitial or rewarded ad from its "opening" to its "closed", a video
// while it plays) covers the game: `beginFrame` marks the frame covered, which pauses the game.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/frame_input.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/video_ads.h"

namespace updraft {

class WebAdBridge : public AdNetwork, public VideoAds {
public:
    // The page connected a network (UpdraftAds.network) before the game started.
    static bool connected();
    WebAdBridge();
    ~WebAdBridge() override;
    WebAdBridge(const WebAdBridge&) = delete;
    WebAdBridge& operator=(const WebAdBridge&) = delete;

    void setPauseAppInBackground(bool pause) override;
    void initialize(const std::string& appId) override;
    AdHandle createBanner(const std::string& adUnitId, BannerSize size,
                          BannerPosition position) override;
    AdHandle createInterstitial(const std::string& adUnitId) override;
    AdHandle createRewardedAd(const std::string& adUnitId) override;
    void subscribe(AdHandle ad, AdEvent event, AdHandler handler) override;
    void load(AdHandle ad, const AdRequest& request) override;
    // Loaded since its last "loaded" and not shown since.
    bool isLoaded(AdHandle ad) const override;
    void show(AdHandle ad) override;
    void destroy(AdHandle ad) override;

    bool isReady() const override;  // the network's videoReady()
    void show() override;           // the network's showVideo()

    // Before each frame: while a full-screen ad is up the game's input is the ad's and the
    // frame is covered.
    void beginFrame(FrameInput& input) const;
    bool fullScreen() const;

    // A notification from the page: the ad `id` (0: the video) and the event's name.
    void notify(uint64_t id, const std::string& event, const AdEventData& data);

private:
    struct Ad {
        bool fullScreen = false;  // an interstitial or rewarded ad
        bool loaded = false;
        bool showing = false;
        std::map<AdEvent, std::vector<AdHandler>> handlers{};
    };
    AdHandle create(const char* kind, const std::string& adUnitId, const char* size,
                    const char* position, bool fullScreen);

    std::map<uint64_t, Ad> ads_;
    uint64_t nextId_ = 1;
    bool videoPlaying_ = false;
};

}  // namespace updraft
