// The ad dispatcher. Sections: lifecycle; the codes and the flows; the interstitial wait. The
// ad-network binding is in ad_network_binding.cpp, the notification handlers in
// ad_notifications.cpp.
#include "game/ads/ads_calling_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/platform/device.h"
#include "engine/platform/video_ads.h"
#include "game/course/settings_keys.h"
#include "game/promo/home_ads.h"

namespace updraft {

// Turns the codes that scenes send into banner, interstitial, video and house-ad calls. Code 1
// alternates between two flows, each falling back from one kind of ad to the next. A flow that
// finds an interstitial loaded does not show it directly: it starts a wait, and onFrame counts two
// timers, the first showing the ad and the second ending the wait. The wait is visible to other
// code through the kIsAdsWait setting and the popup. onCreate has to fetch the network before
// onStart makes the first requests.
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
    // A duplicate turned away by onCreate never became instanceRef, so its end leaves the live
    // dispatcher's pointer and ads alone.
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
        // Returning here leaves network_ null, so an onStart that still ran on the duplicate would
        // stop at its first line.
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
    // Initialisation comes before the first requests below; with no appId it is skipped, but the
    // requests are still made.
    if (appId) network_->initialize(*appId);
    if (useBanner) RequestBanner();
    if (useIntertitial) RequestInterstitial();
    if (useRwrdVideo) CreateAndLoadRewardedAd();
}

void AdsCallingScript::onFrame() {
    // Each frame closes a tenth of the gap to the newest frame time: from 0.020 a frame of 0.030
    // gives 0.021. It starts at 0, so the first readings are low.
    deltaTime += (engine().deltaTime() - deltaTime) * 0.1f;
    // exchange reads and clears the flag in one atomic step, so a close reported at the same
    // moment is not lost. Several closes before one frame lead to a single request.
    if (interstitialClosed_.exchange(false)) RequestInterstitial();

    // Both timers count real time, so the wait runs on while the game is paused.
    float step = engine().unscaledDeltaTime();
    if (isFirstTimer) {
        // The test comes before the subtraction, so the ad appears one frame after the time has
        // run out. With steps of 0.5 s, 1.5 falls to 0 in three frames and the fourth shows the
        // ad.
        if (timeLeft < 0.02f) {
            isFirstTimer = false;
            ShowIntertitila_Admob();
            // The second timer starts whether or not an interstitial was there to show, so the
            // popup cannot stay up for want of an ad.
            timeLeft2 = 0.5f;
            isSectimer = true;
        }
        timeLeft -= step;
    }
    // This block also runs in the frame that started the timer, so a first step of 0.1 s leaves
    // 0.4 of the 0.5 s at once.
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
        // The turn changes before the flow runs and whatever it finds, so a flow with nothing to
        // show still uses up its turn.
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
    // videoReady also covers a null video_, which is why video_ can be used here without a test of
    // its own.
    if (videoReady()) {
        video_->show();
    } else if (HomeAds* house = campaign()) {
        house->ShowCampaign();
    }
    // Reached when no interstitial was used, so that one may be ready for a later call.
    RequestInterstitial();
}

void AdsCallingScript::FlowAdsTwo() {
    if (videoReady()) {
        video_->show();
        RequestInterstitial();
        return;
    }
    // The early return makes no request: asking for a new interstitial now would replace the one
    // the wait is about to show.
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
    // A further call during the first timer starts the 1.5 s afresh; it does not queue a second
    // ad.
    timeLeft = 1.5f;
    isFirstTimer = true;
}

void AdsCallingScript::OffAdmobIntWait() {
    // Clearing the first timer as well means that a wait ended early shows no interstitial
    // afterwards.
    isFirstTimer = false;
    isSectimer = false;
    // A house ad opened during the wait keeps the screens blank and the taps its own until
    // its own close ends it.
    HomeAds* house = campaign();
    if (!house || !house->panelShowing()) engine().settings().setInt(keys::kIsAdsWait, 0);
    // The popup goes in either case; just the setting depends on the house ad.
    showPopup(false);
}

void AdsCallingScript::ShowAdmobInt() {
    ShowIntertitila_Admob();
    // Skips the first timer but arms the second as onFrame does, so both ways of showing the ad
    // end in OffAdmobIntWait.
    timeLeft2 = 0.5f;
    isSectimer = true;
}

// --- Helpers ---

bool AdsCallingScript::videoReady() const {
    return video_ && video_->isReady();
}

HomeAds* AdsCallingScript::campaign() const {
    // The handle is resolved on each call and no pointer is kept. The result is null when there is
    // no object or it has no HomeAds, so callers test it.
    SceneObject* o = CampaignAds.get();
    return o ? o->getComponent<HomeAds>() : nullptr;
}

void AdsCallingScript::showPopup(bool shown) {
    if (SceneObject* popup = popUp_.get()) popup->setActive(shown);
}

}  // namespace updraft
