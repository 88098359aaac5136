// The ad dispatcher's handlers of the network's notifications. They may run on the network's
// own thread, so they touch nothing but the log (and one atomic flag).
#include "game/ads/ads_calling_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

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
