/*
 * Passes house-ad code 4 and the request to close the panel straight to HomeAds::instanceRef;
 * other codes, or calls while that pointer is null, do nothing.
 */
#include "game/ads/ads_stand_in.h"

#include "game/promo/home_ads.h"

namespace updraft {

void AdsStandIn::describe(TypeBuilder<AdsStandIn>& t) {
    t.message("AdsCallReceive", &AdsStandIn::AdsCallReceive)
        .message("OffMyCampaign", &AdsStandIn::OffMyCampaign);
}

void AdsStandIn::AdsCallReceive(int adsType) {
    if (adsType == 4 && HomeAds::instanceRef) HomeAds::instanceRef->ShowCampaign();
}

void AdsStandIn::OffMyCampaign() {
    if (HomeAds::instanceRef) HomeAds::instanceRef->CrossBtnPress();
}

}  // namespace updraft
