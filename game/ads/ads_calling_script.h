#pragma once
// The ad dispatcher on the object "ads", the one persistent home of every ad in the game.
// Scenes send it "AdsCallReceive" with a code (1 an interstitial-type ad, 2 a fresh banner,
// 3 no banner, 4 a house ad), "OffMyCampaign" and "Quit". It also binds the game to the
// mobile ad network (start-up, the one request every load uses, banner, interstitial and
// rewarded ad, their notifications) and asks the second network for videos.
//
// The network's notifications may run on a thread of its own: their handlers only log,
// except the interstitial's close, whose new request waits for the next frame.
#include <atomic>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/platform/ad_network.h"

namespace updraft {

class HomeAds;
class VideoAds;

class AdsCallingScript : public Component {
public:
    AdHandle bannerView;               // the current banner view; none at first
    AdHandle interstitial;             // the current interstitial; none at first
    AdHandle rewardedAd;               // the current rewarded ad; none at first
    float deltaTime = 0;               // smoothed scaled frame time, seconds (nothing reads it)
    std::optional<std::string> appId;  // the network's app id; unset: no initialisation
    bool useBanner = false;            // a banner when the scene starts
    bool isSmartBanner = false;        // set: the 320 x 50 banner; clear: the smart size
    bool Banner_onDown = false;        // the banner at the bottom (true) or top (false)
    std::string BannerId;              // banner ad unit
    bool useIntertitial = false;       // interstitials in use: requested at start, shown by flows
    std::string interId;               // interstitial ad unit
    bool useRwrdVideo = false;         // a rewarded ad loaded when the scene starts
    std::string RwrdVideoId;           // rewarded ad unit
    bool istest = false;               // declared; nothing reads it
    ObjectHandle popUp_;               // the wait popup, shown during the interstitial wait
    ObjectHandle CampaignAds;          // the object carrying the house-ad controller HomeAds
    bool isFirstTimer = false;         // the first wait timer runs
    bool isSectimer = false;           // the second wait timer runs
    float timeLeft = 1.5f;             // real seconds left on the first wait timer
    float timeLeft2 = 0.5f;            // real seconds left on the second wait timer
    static inline AdsCallingScript* instanceRef = nullptr;  // the one live dispatcher
    int Adno = 0;  // 0: the next code 1 takes FlowAdsOne; else FlowAdsTwo

    static void describe(TypeBuilder<AdsCallingScript>& t);
    ~AdsCallingScript() override;
    // The first dispatcher of the process stays for good; a later one removes its object.
    void onCreate() override;
    // The start-up sequence of the ad network.
    void onStart() override;
    // Smooths deltaTime, carries out a closed interstitial's new request, runs the wait timers.
    void onFrame() override;

    // --- The dispatcher ---
    // Logs the code followed by "tttt", then: 1 ShowSimpleAd, 2 RequestBanner, 3 the banner
    // goes, 4 a house ad; any other code nothing more.
    void AdsCallReceive(int adsType);
    // An interstitial-type ad, FlowAdsOne and FlowAdsTwo in turn.
    void ShowSimpleAd();
    // The network's interstitial first, then a video, then a house ad.
    void FlowAdsOne();
    // A video first, then the network's interstitial, then a house ad.
    void FlowAdsTwo();
    // Starts the interstitial wait: popup, "isAdsWait" 1, the interstitial 1.5 s later.
    void OnAdmobIntWait();
    // Ends the wait: timers stopped, "isAdsWait" 0, popup hidden.
    void OffAdmobIntWait();
    // Shows the interstitial at once; the wait ends 0.5 s later.
    void ShowAdmobInt();
    void ShowBanner();  // as code 2
    void HideBanner();  // as code 3
    void MyCampaign();  // as code 4
    // Closes the house-ad panel (the back key once it can be closed).
    void OffMyCampaign();
    // Leaves the game: the stored settings are written, then the process ends with status 0.
    void Quit();

    // --- The ad-network binding (ad_network_binding.cpp) ---
    // The one request every load uses, its options in a fixed order.
    AdRequest CreateAdRequest() const;
    // Replaces the banner view with a new one, loaded, at the size and side of the fields.
    void RequestBanner();
    // Replaces the interstitial with a new one, loaded.
    void RequestInterstitial();
    // A new rewarded ad, loaded; it replaces the handle.
    void CreateAndLoadRewardedAd();
    // Shows the interstitial when loaded, else requests a new one.
    void ShowIntertitila_Admob();
    // Shows the rewarded ad when loaded, else loads a new one.
    void ShowRewarded_Admob();
    // Flips the banner's side for the next RequestBanner; the banner on screen stays.
    void ChangeBannerPosi();

    // The network's notifications (ad_notifications.cpp); any thread. Each writes its one log
    // line.
    void HandleAdLoaded(AdHandle sender, const AdEventData& args);
    void HandleAdFailedToLoad(AdHandle sender, const AdEventData& args);
    void HandleAdOpened(AdHandle sender, const AdEventData& args);
    void HandleAdClosed(AdHandle sender, const AdEventData& args);
    void HandleAdLeftApplication(AdHandle sender, const AdEventData& args);
    void HandleInterstitialLoaded(AdHandle sender, const AdEventData& args);
    void HandleInterstitialFailedToLoad(AdHandle sender, const AdEventData& args);
    void HandleInterstitialOpened(AdHandle sender, const AdEventData& args);
    // Also asks for a new interstitial, carried out in the next frame.
    void HandleInterstitialClosed(AdHandle sender, const AdEventData& args);
    void HandleInterstitialLeftApplication(AdHandle sender, const AdEventData& args);
    void HandleRewardedAdLoaded(AdHandle sender, const AdEventData& args);
    void HandleRewardedAdFailedToLoad(AdHandle sender, const AdEventData& args);
    void HandleRewardedAdOpening(AdHandle sender, const AdEventData& args);
    void HandleRewardedAdFailedToShow(AdHandle sender, const AdEventData& args);
    // Reports the reward (amount, one space, type); nothing is granted.
    void HandleUserEarnedReward(AdHandle sender, const AdEventData& args);
    void HandleRewardedAdClosed(AdHandle sender, const AdEventData& args);

private:
    bool interstitialLoaded() const;
    bool videoReady() const;
    HomeAds* campaign() const;
    void destroyBanner();
    void showPopup(bool shown);
    template <class Method>
    void on(AdHandle ad, AdEvent event, Method method);

    AdNetwork* network_ = nullptr;                 // none: no ad network on this device
    VideoAds* video_ = nullptr;                    // none: no video network
    std::atomic<bool> interstitialClosed_{false};  // set on the network's thread
};

}  // namespace updraft
