// The ad dispatcher's binding to the mobile ad network: the one request every load uses, the
// banner, interstitial and rewarded ad, and the subscriptions to their notifications.
#include "game/ads/ads_calling_script.h"

#include "engine/core/log.h"

namespace updraft {

// Builds a new request on each call, so the banner, interstitial and rewarded ad all load with the
// same settings.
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

// Routes a notification of one ad to a member function. The callback holds a plain pointer to this
// object, which therefore has to stay alive and in place for as long as the network may call it.
template <class Method>
void AdsCallingScript::on(AdHandle ad, AdEvent event, Method method) {
    network_->subscribe(ad, event, [this, method](AdHandle sender, const AdEventData& args) {
        (this->*method)(sender, args);
    });
}

void AdsCallingScript::RequestBanner() {
    if (!network_) return;
    // At most one banner is kept, so the old one goes before its handle is overwritten.
    destroyBanner();
    bannerView =
        network_->createBanner(BannerId, isSmartBanner ? BannerSize::Standard : BannerSize::Smart,
                               Banner_onDown ? BannerPosition::Bottom : BannerPosition::Top);
    // Subscriptions come before load(), so that no outcome can arrive while nobody is listening.
    on(bannerView, AdEvent::Loaded, &AdsCallingScript::HandleAdLoaded);
    on(bannerView, AdEvent::FailedToLoad, &AdsCallingScript::HandleAdFailedToLoad);
    on(bannerView, AdEvent::Opening, &AdsCallingScript::HandleAdOpened);
    on(bannerView, AdEvent::Closed, &AdsCallingScript::HandleAdClosed);
    on(bannerView, AdEvent::LeftApplication, &AdsCallingScript::HandleAdLeftApplication);
    network_->load(bannerView, CreateAdRequest());
}

void AdsCallingScript::RequestInterstitial() {
    if (!network_) return;
    // Replaces the current interstitial even if it is still loading or was not shown yet.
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
    // The handle now names the new ad, so ShowRewarded_Admob() asks about this one from here on.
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
        // Nothing is shown by this call: it only starts a load, and a later call shows the ad once
        // it is ready.
        RequestInterstitial();
    }
}

void AdsCallingScript::ShowRewarded_Admob() {
    if (network_ && network_->isLoaded(rewardedAd)) {
        network_->show(rewardedAd);
    } else {
        // With no network this does nothing, as the callee returns at once.
        CreateAndLoadRewardedAd();
    }
}

void AdsCallingScript::ChangeBannerPosi() {
    // A banner on screen stays where it is; the position is read when RequestBanner() creates the
    // next one.
    Banner_onDown = !Banner_onDown;
}

bool AdsCallingScript::interstitialLoaded() const {
    // False without a network, which is what lets ShowIntertitila_Admob() use network_ unchecked
    // after it.
    return network_ && network_->isLoaded(interstitial);
}

void AdsCallingScript::destroyBanner() {
    // network_ is not checked here, so bannerView has to be empty whenever there is no network.
    // Clearing the handle makes a second call do nothing.
    if (!bannerView) return;
    network_->destroy(bannerView);
    bannerView = {};
}

}  // namespace updraft
