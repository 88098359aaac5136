// The ad dispatcher. Sections: lifecycle; the codes and the flows; the interstitial wait;
// the ad-network binding; the notification handlers.
#include "game/ads/ads_calling_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/video_ads.h"
#include "game/course/settings_keys.h"
#include "game/promo/home_ads.h"

namespace updraft {

void AdsCallingScript::describe(TypeBuilder<AdsCallingScript>& t) {
    t.readout("deltaTime", &AdsCallingScript::deltaTime)
        .field("appId", &AdsCallingScript::appId)
        .field("useBanner", &AdsCallingScript::useBanner)
        .field("isSmartBanner", &AdsCallingScript::isSmartBanner)
        .field("Banner_onDown", &AdsCallingScript::Banner_onDown)
        .field("BannerId", &AdsCallingScript::BannerId)
        .field("useIntertitial", &AdsCallingScript::useIntertitial)
        .field("interId", &AdsCallingScript::interId)
        .field("useRwrdVideo", &AdsCallingScript::useRwrdVideo)
        .field("RwrdVideoId", &AdsCallingScript::RwrdVideoId)
        .field("istest", &AdsCallingScript::istest)
        .field("popUp_", &AdsCallingScript::popUp_)
        .field("CampaignAds", &AdsCallingScript::CampaignAds)
        .readout("isFirstTimer", &AdsCallingScript::isFirstTimer)
        .readout("isSectimer", &AdsCallingScript::isSectimer)
        .readout("timeLeft", &AdsCallingScript::timeLeft)
        .readout("timeLeft2", &AdsCallingScript::timeLeft2)
        .readout("Adno", &AdsCallingScript::Adno)
        .message("AdsCallReceive", &AdsCallingScript::AdsCallReceive)
        .message("OffMyCampaign", &AdsCallingScript::OffMyCampaign)
        .message("Quit", &AdsCallingScript::Quit)
        .message("ShowBanner", &AdsCallingScript::ShowBanner)
        .message("HideBanner", &AdsCallingScript::HideBanner)
        .message("MyCampaign", &AdsCallingScript::MyCampaign)
        .message("ShowAdmobInt", &AdsCallingScript::ShowAdmobInt)
        .message("ChangeBannerPosi", &AdsCallingScript::ChangeBannerPosi)
        .message("ShowRewarded_Admob", &AdsCallingScript::ShowRewarded_Admob);
}

// --- Lifecycle ---

AdsCallingScript::~AdsCallingScript() {
    if (instanceRef != this) return;
    instanceRef = nullptr;
    // After these no handler of ours runs again.
    if (network_) {
        network_->destroy(bannerView);
        network_->destroy(interstitial);
        network_->destroy(rewardedAd);
    }
}

void AdsCallingScript::onCreate() {
    if (instanceRef && instanceRef != this) {
        // A copy in a scene loaded later: it goes, children and all, before doing anything.
        engine().destroy(object());
        return;
    }
    instanceRef = this;
    engine().markPersistent(object());
    network_ = engine().service<AdNetwork>();
    video_ = engine().service<VideoAds>();
}

void AdsCallingScript::onStart() {
    if (!network_) return;
    network_->setPauseAppInBackground(true);
    if (appId) network_->initialize(*appId);
    if (useBanner) RequestBanner();
    if (useIntertitial) RequestInterstitial();
    if (useRwrdVideo) CreateAndLoadRewardedAd();
}

void AdsCallingScript::onFrame() {
    deltaTime += (engine().deltaTime() - deltaTime) * 0.1f;
    if (interstitialClosed_.exchange(false)) RequestInterstitial();

    // Both timers count real time, so the wait runs on while the game is paused.
    float step = engine().unscaledDeltaTime();
    if (isFirstTimer) {
        if (timeLeft < 0.02f) {
            isFirstTimer = false;
            ShowIntertitila_Admob();
            timeLeft2 = 0.5f;
            isSectimer = true;
        }
        timeLeft -= step;
    }
    if (isSectimer) {
        if (timeLeft2 < 0.02f) {
            isSectimer = false;
            OffAdmobIntWait();
        }
        timeLeft2 -= step;
    }
}

// --- The codes and the flows ---

void AdsCallingScript::AdsCallReceive(int adsType) {
    logLine(std::to_string(adsType) + "tttt");
    switch (adsType) {
        case 1:
            ShowSimpleAd();
            break;
        case 2:
            RequestBanner();
            break;
        case 3:
            destroyBanner();
            break;
        case 4:
            MyCampaign();
            break;
        default:
            break;
    }
}

void AdsCallingScript::ShowSimpleAd() {
    if (Adno == 0) {
        Adno = 1;
        FlowAdsOne();
    } else {
        Adno = 0;
        FlowAdsTwo();
    }
}

void AdsCallingScript::FlowAdsOne() {
    if (useIntertitial && interstitialLoaded()) {
        OnAdmobIntWait();  // the shown interstitial is replaced once it closes
        return;
    }
    if (videoReady()) {
        video_->show();
    } else if (HomeAds* house = campaign()) {
        house->ShowCampaign();
    }
    RequestInterstitial();
}

void AdsCallingScript::FlowAdsTwo() {
    if (videoReady()) {
        video_->show();
        RequestInterstitial();
        return;
    }
    if (useIntertitial && interstitialLoaded()) {
        OnAdmobIntWait();
        return;
    }
    if (HomeAds* house = campaign()) house->ShowCampaign();
    RequestInterstitial();
}

void AdsCallingScript::ShowBanner() {
    RequestBanner();
}

void AdsCallingScript::HideBanner() {
    destroyBanner();
}

void AdsCallingScript::MyCampaign() {
    if (HomeAds* house = campaign()) house->ShowCampaign();
}

void AdsCallingScript::OffMyCampaign() {
    if (HomeAds* house = campaign()) house->CrossBtnPress();
}

void AdsCallingScript::Quit() {
    // On a phone the settings are already on the device; here the store is written first.
    (void)engine().settings().save();
    if (auto* device = engine().service<DeviceServices>()) device->requestQuit();
}

// --- The interstitial wait ---

void AdsCallingScript::OnAdmobIntWait() {
    showPopup(true);
    engine().settings().setInt(keys::kIsAdsWait, 1);
    timeLeft = 1.5f;
    isFirstTimer = true;
}

void AdsCallingScript::OffAdmobIntWait() {
    isFirstTimer = false;
    isSectimer = false;
    engine().settings().setInt(keys::kIsAdsWait, 0);
    showPopup(false);
}

void AdsCallingScript::ShowAdmobInt() {
    ShowIntertitila_Admob();
    timeLeft2 = 0.5f;
    isSectimer = true;
}

// --- The ad-network binding ---

AdRequest AdsCallingScript::CreateAdRequest() const {
    AdRequest request;
    request.testDevice("SIMULATOR")
        .testDevice("0123456789ABCDEF0123456789ABCDEF")
        .keyword("game")
        .gender(Gender::Male)
        .birthday(1985, 1, 1)
        .childDirected(false)
        .extra("color_bg", "9B30FF");
    return request;
}

template <class Method>
void AdsCallingScript::on(AdHandle ad, AdEvent event, Method method) {
    network_->subscribe(ad, event, [this, method](AdHandle sender, const AdEventData& args) {
        (this->*method)(sender, args);
    });
}

void AdsCallingScript::RequestBanner() {
    if (!network_) return;
    destroyBanner();
    bannerView =
        network_->createBanner(BannerId, isSmartBanner ? BannerSize::Standard : BannerSize::Smart,
                               Banner_onDown ? BannerPosition::Bottom : BannerPosition::Top);
    on(bannerView, AdEvent::Loaded, &AdsCallingScript::HandleAdLoaded);
    on(bannerView, AdEvent::FailedToLoad, &AdsCallingScript::HandleAdFailedToLoad);
    on(bannerView, AdEvent::Opening, &AdsCallingScript::HandleAdOpened);
    on(bannerView, AdEvent::Closed, &AdsCallingScript::HandleAdClosed);
    on(bannerView, AdEvent::LeftApplication, &AdsCallingScript::HandleAdLeftApplication);
    network_->load(bannerView, CreateAdRequest());
}

void AdsCallingScript::RequestInterstitial() {
    if (!network_) return;
    if (interstitial) network_->destroy(interstitial);
    interstitial = network_->createInterstitial(interId);
    on(interstitial, AdEvent::Loaded, &AdsCallingScript::HandleInterstitialLoaded);
    on(interstitial, AdEvent::FailedToLoad, &AdsCallingScript::HandleInterstitialFailedToLoad);
    on(interstitial, AdEvent::Opening, &AdsCallingScript::HandleInterstitialOpened);
    on(interstitial, AdEvent::Closed, &AdsCallingScript::HandleInterstitialClosed);
    on(interstitial, AdEvent::LeftApplication,
       &AdsCallingScript::HandleInterstitialLeftApplication);
    network_->load(interstitial, CreateAdRequest());
}

void AdsCallingScript::CreateAndLoadRewardedAd() {
    if (!network_) return;
    rewardedAd = network_->createRewardedAd(RwrdVideoId);
    on(rewardedAd, AdEvent::Loaded, &AdsCallingScript::HandleRewardedAdLoaded);
    on(rewardedAd, AdEvent::FailedToLoad, &AdsCallingScript::HandleRewardedAdFailedToLoad);
    on(rewardedAd, AdEvent::Opening, &AdsCallingScript::HandleRewardedAdOpening);
    on(rewardedAd, AdEvent::FailedToShow, &AdsCallingScript::HandleRewardedAdFailedToShow);
    on(rewardedAd, AdEvent::EarnedReward, &AdsCallingScript::HandleUserEarnedReward);
    on(rewardedAd, AdEvent::Closed, &AdsCallingScript::HandleRewardedAdClosed);
    network_->load(rewardedAd, CreateAdRequest());
}

void AdsCallingScript::ShowIntertitila_Admob() {
    logLine("Show intertitial...909090");
    if (interstitialLoaded()) {
        network_->show(interstitial);
    } else {
        RequestInterstitial();
    }
}

void AdsCallingScript::ShowRewarded_Admob() {
    if (network_ && network_->isLoaded(rewardedAd)) {
        network_->show(rewardedAd);
    } else {
        CreateAndLoadRewardedAd();
    }
}

void AdsCallingScript::ChangeBannerPosi() {
    Banner_onDown = !Banner_onDown;
}

bool AdsCallingScript::interstitialLoaded() const {
    return network_ && network_->isLoaded(interstitial);
}

bool AdsCallingScript::videoReady() const {
    return video_ && video_->isReady();
}

HomeAds* AdsCallingScript::campaign() const {
    SceneObject* o = CampaignAds.get();
    return o ? o->getComponent<HomeAds>() : nullptr;
}

void AdsCallingScript::destroyBanner() {
    if (!bannerView) return;
    network_->destroy(bannerView);
    bannerView = {};
}

void AdsCallingScript::showPopup(bool shown) {
    if (SceneObject* popup = popUp_.get()) popup->setActive(shown);
}

// --- The notification handlers (any thread: they touch nothing but the log) ---

void AdsCallingScript::HandleAdLoaded(AdHandle, const AdEventData&) {
    logLine("HandleAdLoaded event received");
}

void AdsCallingScript::HandleAdFailedToLoad(AdHandle, const AdEventData& args) {
    logLine("HandleFailedToReceiveAd event received with message: " + safeQuote(args.message));
}

void AdsCallingScript::HandleAdOpened(AdHandle, const AdEventData&) {
    logLine("HandleAdOpened event received");
}

void AdsCallingScript::HandleAdClosed(AdHandle, const AdEventData&) {
    logLine("HandleAdClosed event received");
}

void AdsCallingScript::HandleAdLeftApplication(AdHandle, const AdEventData&) {
    logLine("HandleAdLeftApplication event received");
}

void AdsCallingScript::HandleInterstitialLoaded(AdHandle, const AdEventData&) {
    logLine("HandleInterstitialLoaded event received");
}

void AdsCallingScript::HandleInterstitialFailedToLoad(AdHandle, const AdEventData& args) {
    logLine("HandleInterstitialFailedToLoad event received with message: " +
            safeQuote(args.message));
}

void AdsCallingScript::HandleInterstitialOpened(AdHandle, const AdEventData&) {
    logLine("HandleInterstitialOpened event received");
}

void AdsCallingScript::HandleInterstitialClosed(AdHandle, const AdEventData&) {
    logLine("HandleInterstitialClosed event received");
    // The frame loop reads the handle: it is replaced there, in the next frame.
    interstitialClosed_ = true;
}

void AdsCallingScript::HandleInterstitialLeftApplication(AdHandle, const AdEventData&) {
    logLine("HandleInterstitialLeftApplication event received");
}

void AdsCallingScript::HandleRewardedAdLoaded(AdHandle, const AdEventData&) {
    logLine("HandleRewardedAdLoaded event received");
}

void AdsCallingScript::HandleRewardedAdFailedToLoad(AdHandle, const AdEventData& args) {
    logLine("HandleRewardedAdFailedToLoad event received with message: " + safeQuote(args.message));
}

void AdsCallingScript::HandleRewardedAdOpening(AdHandle, const AdEventData&) {
    logLine("HandleRewardedAdOpening event received");
}

void AdsCallingScript::HandleRewardedAdFailedToShow(AdHandle, const AdEventData& args) {
    logLine("HandleRewardedAdFailedToShow event received with message: " + safeQuote(args.message));
}

void AdsCallingScript::HandleUserEarnedReward(AdHandle, const AdEventData& args) {
    // The shortest text that reads back as the same double: 10 as "10", 2.5 as "2.5".
    // (Built from printf's forms, as std::to_chars would choose: the fewest digits that read
    // back, then fixed or scientific, whichever is shorter. The browser build's libc++ has no
    // std::to_chars for doubles.)
    const double x = args.rewardAmount;
    int digits = 1;
    char probe[40];
    for (; digits < 17; ++digits) {
        std::snprintf(probe, sizeof probe, "%.*e", digits - 1, x);
        if (std::strtod(probe, nullptr) == x) break;
    }
    char fixed[400] = "", amount[40] = "";
    std::snprintf(amount, sizeof amount, "%.*e", digits - 1, x);
    int exponent = x == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(x))));
    int decimals = std::max(0, digits - 1 - exponent);
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, x);
    if (std::strtod(fixed, nullptr) == x && std::strlen(fixed) <= std::strlen(amount))
        std::snprintf(amount, sizeof amount, "%s", fixed);
    std::string text = amount;
    logLine("HandleRewardedAdRewarded event received for " + text + " " +
            safeQuote(args.rewardType));
}

void AdsCallingScript::HandleRewardedAdClosed(AdHandle, const AdEventData&) {
    logLine("HandleRewardedAdClosed event received");
}

}  // namespace updraft
