#pragma once
// Stands in for the ad dispatcher on "ads" until it exists: answers the house-ad code of
// "AdsCallReceive" (4) and "OffMyCampaign" through the house-ad controller, and nothing else.
#include "engine/core/component.h"

namespace updraft {

class AdsStandIn : public Component {
public:
    static void describe(TypeBuilder<AdsStandIn>& t);
    void AdsCallReceive(int adsType);
    void OffMyCampaign();
};

}  // namespace updraft
