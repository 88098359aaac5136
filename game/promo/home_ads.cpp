#include "game/promo/home_ads.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace updraft {

HomeAds::HomeAds() = default;

HomeAds::~HomeAds() {
    if (instanceRef == this) instanceRef = nullptr;
}

void HomeAds::describe(TypeBuilder<HomeAds>& t) {
    t.field("ios_", &HomeAds::ios_)
        .field("android_", &HomeAds::android_)
        .field("show_ads", &HomeAds::show_ads)
        .field("AdsStatus", &HomeAds::AdsStatus)
        .field("AdsShowImg", &HomeAds::AdsShowImg)
        .field("TimerText", &HomeAds::TimerText)
        .field("CrossBtn", &HomeAds::CrossBtn)
        .field("app_id", &HomeAds::app_id)
        .message("ShowCampaign", &HomeAds::ShowCampaign)
        .message("CrossBtnPress", &HomeAds::CrossBtnPress)
        .message("TaskOnClick", &HomeAds::TaskOnClick);
}

void HomeAds::onCreate() {
    if (instanceRef && instanceRef != this) {
        engine().destroy(object());
        return;
    }
    instanceRef = this;
}

void HomeAds::onStart() {}
void HomeAds::onFrame() {}
void HomeAds::ShowCampaign() {}
void HomeAds::CrossBtnPress() {}
void HomeAds::TaskOnClick() {}
void HomeAds::FetchJeson() {}
std::string HomeAds::FetchAds() {
    return {};
}
int HomeAds::CheckPrority() {
    return priority_;
}
void HomeAds::ShowCrossBtn() {}
Task HomeAds::FetchAD(std::string) {
    co_return;
}
Task HomeAds::GetImg(std::string, int) {
    co_return;
}
void HomeAds::setStatus(const std::string&) {}
SceneObject* HomeAds::panel() const {
    return object().child(0);
}
SceneObject* HomeAds::pictureButton() const {
    SceneObject* p = panel();
    return p ? p->child(0) : nullptr;
}
void HomeAds::setTimerText(const std::string&) {}

}  // namespace updraft
