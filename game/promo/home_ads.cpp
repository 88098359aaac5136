/*
 * Runs the house ad as a chain of tasks joined by flags. onStart fetches the feed; FetchAD stores
 * it and calls FetchAds, which picks a record and starts GetImg, and that puts the picture in
 * place and raises isAdsLoad. Only then does ShowCampaign open the panel, whose countdown in
 * onFrame brings up the close button; CrossBtnPress or TaskOnClick hides it again. isChecking
 * admits one picture download at a time, and instanceRef decides which copy may act. AdsOff and
 * the settings kIsCamp and kIsAdsWait are raised on opening and have to be lowered on the way out.
 */
#include "game/promo/home_ads.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/picture_store.h"
#include "engine/platform/device.h"
#include "engine/platform/http_client.h"
#include "engine/render/picture_decode_worker.h"
#include "game/course/settings_keys.h"
#include "game/promo/promotion_server.h"

namespace updraft {

namespace {

constexpr std::string_view kStoreLinkPrefix = "market://details?id=";
constexpr const char* kPictureFailed = "Ads Not Loaded. Connection Error/Server File ";

const char* trueFalse(bool v) {
    return v ? "True" : "False";
}

void setActive(SceneObject* o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

HomeAds::HomeAds() : url_(UPDRAFT_PROMO_URL), app_id(UPDRAFT_APP_ID) {}

// Only the controller that holds instanceRef clears the statics. A duplicate removed by onCreate
// also passes here and must leave the live one's pointer alone.
HomeAds::~HomeAds() {
    if (instanceRef == this) {
        instanceRef = nullptr;
        AdsOff = false;
    }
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
        .readout("url_", &HomeAds::url_)
        .readout("priority_", &HomeAds::priority_)
        .readout("isJesonLoad", &HomeAds::isJesonLoad)
        .readout("isAdsLoad", &HomeAds::isAdsLoad)
        .readout("storeLink", &HomeAds::storeLink)
        .readout("isCampaignTimer", &HomeAds::isCampaignTimer)
        .readout("CampaignTimerLeft", &HomeAds::CampaignTimerLeft)
        .readout("isChecking", &HomeAds::isChecking)
        .message("ShowCampaign", &HomeAds::ShowCampaign)
        .message("CrossBtnPress", &HomeAds::CrossBtnPress)
        .message("TaskOnClick", &HomeAds::TaskOnClick);
}

void HomeAds::onCreate() {
    // A duplicate leaves before claiming instanceRef, so live() stays false for it and its other
    // callbacks do nothing.
    if (instanceRef && instanceRef != this) {
        engine().destroy(object());
        return;
    }
    instanceRef = this;
    // Under "ads" it survives with its parent; on its own it keeps itself.
    if (!object().parent()) engine().markPersistent(object());
    if (const auto* server = engine().service<PromotionServer>();
        server && !server->baseUrl.empty())
        url_ = server->baseUrl;
}

void HomeAds::onStart() {
    if (live()) FetchJeson();
}

// The countdown counts real time, so it runs while the game is paused at time scale 0.
void HomeAds::onFrame() {
    if (!live() || !isCampaignTimer) return;
    // The frame that opened the panel shows its "4"; the count starts in the next one.
    if (engine().frameCount() == openedAtFrame_) return;
    // The test precedes the subtraction, so the close button comes one frame after the time runs
    // out. With frames of 0.5 s, eight of them take 4 down to 0 and the ninth ends the count.
    if (CampaignTimerLeft < 0.02f) {
        isCampaignTimer = false;
        ShowCrossBtn();
    }
    CampaignTimerLeft -= engine().unscaledDeltaTime();
    // The cast drops the fraction, so 3.5 seconds left reads "3".
    setTimerText(std::to_string(static_cast<int>(CampaignTimerLeft) % 60));
}

// Any build without ios_ uses the Android folder, even when android_ is false too.
void HomeAds::FetchJeson() {
    std::string link = url_ + (ios_ ? ios_url : android_url) + app_id + ".json";
    startTask(FetchAD(std::move(link)));
}

// The link is taken by value because the task outlives the call that started it; a reference could
// dangle once the download suspends.
Task HomeAds::FetchAD(std::string link_) {
    DownloadResult r = co_await download(engine(), link_, DownloadKind::Text);
    setStatus("Loading Jeson...");
    isJesonLoad = r.ok();
    if (!r.ok()) {
        setStatus("Connection Error /Server");
        co_return;
    }
    FeedRead feed = readFeed(r.body);
    // Each part that was read is applied even if a later one failed, so a bad record list leaves
    // the new flag and priority beside the previous myAds.
    if (feed.showAds) show_ads = *feed.showAds;
    if (feed.priority) {
        priority_ = *feed.priority;
        setStatus("Jeson Loaded...");
    }
    if (feed.ads && feed.listed > feed.ads->size())
        logLine("house-ad feed: " + std::to_string(feed.listed) + " records, the first " +
                std::to_string(feed.ads->size()) + " kept");
    if (feed.ads && feed.cutNames > 0)
        logLine("house-ad feed: " + std::to_string(feed.cutNames) + " record names cut to " +
                std::to_string(kMaxFeedStringBytes) + " bytes");
    // Moved only after the log lines above have used the list's size.
    if (feed.ads) myAds = std::move(*feed.ads);
    std::string error = std::move(feed.error);
    // isJesonLoad is true at this point. Were it false, FetchAds would request the feed again
    // instead of choosing a record.
    if (error.empty()) error = FetchAds();
    if (!error.empty()) {
        // Lowering the flag makes the next FetchAds read the feed afresh, which is how a later
        // ShowCampaign retries.
        isJesonLoad = false;
        logLine("Not get jeson ++ " + error);
        setStatus("Connection Error /Server File");
    }
}

std::string HomeAds::FetchAds() {
    // Without a feed this only starts the read; FetchAD calls back here once the feed has arrived.
    if (!isJesonLoad) {
        FetchJeson();
        return {};
    }
    if (!show_ads) return {};
    setStatus("Loading ads from Sever....");
    // Returns before CheckPrority, so a request made during a download does not use up a turn of
    // the rotation.
    if (isChecking) return {};
    int n = CheckPrority();
    if (!android_) return {};
    // The rotation runs to 4 whatever the list holds: with 3 records, turn 4 gives "record 4 is
    // not in the feed of 3 records".
    if (n < 0 || n >= static_cast<int>(myAds.size()))
        return "record " + std::to_string(n) + " is not in the feed of " +
               std::to_string(myAds.size()) + " records";
    // The id comes from the server and goes into a path and a store link.
    if (!isStoreIdentifier(myAds[n].id)) {
        isAdsLoad = false;
        logLine("Fectch img not loadded... ++ record " + std::to_string(n) +
                " has no valid store identifier");
        setStatus(kPictureFailed);
        return {};
    }
    std::string url = url_ + img_android + myAds[n].id + ".jpg";
    logLine("Ad Loaded1000000 ::");
    logLine(safeQuote(url));  // the address comes from the command line
    // Raised before the task starts, because GetImg lowers it on each of its exits; raising it
    // afterwards could leave it stuck if the task had already ended.
    isChecking = true;
    // No picture is ready, so the element's old one can go with the other unused assets.
    if (!isAdsLoad)
        if (auto* img =
                AdsShowImg.get() ? AdsShowImg.get()->getComponent<PictureElement>() : nullptr)
            img->setPicture("");
    if (auto* device = engine().service<DeviceServices>()) device->releaseUnusedAssets();
    startTask(GetImg(std::move(url), n));
    return {};
}

// A stored 3 returns 3 and stores 4; a stored 4 returns 4 and stores 0, so the rotation covers
// records 0 to 4. A priority of 7 returns 7 and leaves the stored turn alone. Record 0 cannot be
// pinned, since 0 means rotation.
int HomeAds::CheckPrority() {
    if (priority_ != 0) return priority_;
    Settings& s = engine().settings();
    int p = s.getInt(keys::kType);
    s.setInt(keys::kType, p + 1 >= 5 ? 0 : p + 1);
    return p;
}

Task HomeAds::GetImg(std::string url, int AdNum) {
    DownloadResult r = co_await download(engine(), url, DownloadKind::Picture);
    if (!r.ok()) {
        isAdsLoad = false;
        isChecking = false;
        setStatus(kPictureFailed);
        co_return;
    }
    // Decoded on the worker; this frame and the ones until it is done stay short.
    DecodedPicture decoded = co_await decodePicture(engine(), std::move(r.body));
    std::string error = std::move(decoded.error);
    // The store and the scene objects are looked up after the last co_await, since they may have
    // gone while the task was suspended. Keep these lookups below it.
    auto* store = engine().service<PictureStore>();
    SceneObject* imgObject = AdsShowImg.get();
    auto* img = imgObject ? imgObject->getComponent<PictureElement>() : nullptr;
    SceneObject* buttonObject = pictureButton();
    auto* button = buttonObject ? buttonObject->getComponent<UiButton>() : nullptr;
    // A feed read during the download may have changed the list.
    if (AdNum < 0 || AdNum >= static_cast<int>(myAds.size()) || !isStoreIdentifier(myAds[AdNum].id))
        error = "record " + std::to_string(AdNum) + " is no longer in the feed";
    else if (!store)
        error = "no picture store";
    else if (!img)
        error = "no picture element";
    else if (!button)
        error = "no picture button";
    if (!decoded.picture || !error.empty()) {
        isAdsLoad = false;
        isChecking = false;
        logLine("Fectch img not loadded... ++ " + safeQuote(error));
        setStatus(kPictureFailed);
        co_return;
    }
    std::string name = "house ad " + std::to_string(++pictureCount_);
    // Stored before the element is given the name, so the name already has its picture.
    store->put(name, std::move(*decoded.picture));
    img->setPicture(name);
    logLine("Ad Loaded ::");
    storeLink = std::string(kStoreLinkPrefix) + myAds[AdNum].id;
    // One binding however many pictures came, so a press opens the link once.
    button->onPress = [this] { TaskOnClick(); };
    // Raised last, once picture, link and button agree, because ShowCampaign opens the panel on
    // this flag alone.
    isAdsLoad = true;
    isChecking = false;
    setStatus("Ad Loaded....");
}

void HomeAds::ShowCampaign() {
    if (!live() || isChecking) return;
    logLine(std::string(trueFalse(isJesonLoad)) + "  :: 00Fetch::: " + trueFalse(isAdsLoad));
    if (!isAdsLoad) {
        // This call only starts the loading. The panel does not open by itself when the picture
        // arrives; a later call has to do it.
        if (std::string error = FetchAds(); !error.empty()) logLine("house ad not shown: " + error);
        return;
    }
    SceneObject* p = panel();
    // A panel already up is left alone, so a repeated call cannot restart its countdown.
    if (!p || p->activeSelf()) return;
    Settings& s = engine().settings();
    // The two settings end at different times: kIsCamp when the close button appears, kIsAdsWait
    // when the panel closes.
    s.setInt(keys::kIsCamp, 1);
    s.setInt(keys::kIsAdsWait, 1);
    AdsOff = true;
    p->setActive(true);
    if (SceneObject* button = pictureButton()) setActive(button->child(0), true);
    isCampaignTimer = true;
    CampaignTimerLeft = 4;
    openedAtFrame_ = engine().frameCount();
    setActive(TimerText.get(), true);
    setTimerText("4");
    // TaskOnClick does not hide the close button, so it may still be active from the previous
    // opening.
    setActive(CrossBtn.get(), false);
}

void HomeAds::ShowCrossBtn() {
    setActive(TimerText.get(), false);
    setActive(CrossBtn.get(), true);
    engine().settings().setInt(keys::kIsCamp, 0);
    AdsOff = false;
}

void HomeAds::CrossBtnPress() {
    if (!live()) return;
    // In rotation isAdsLoad drops before FetchAds, which then blanks the old picture and loads the
    // next. A pinned record keeps its picture and link for the next opening.
    if (priority_ == 0) {
        isAdsLoad = false;
        storeLink = "";
        if (std::string error = FetchAds(); !error.empty())
            logLine("house ad not preloaded: " + error);
    }
    engine().settings().setInt(keys::kIsAdsWait, 0);
    setActive(CrossBtn.get(), false);
    setActive(panel(), false);
}

// The panel closes and the flags fall even when there is no link to open, so a press cannot leave
// the game waiting on the ad. isAdsLoad stays up, and the same picture serves again.
void HomeAds::TaskOnClick() {
    if (!live()) return;
    // Only the store's own links leave the game.
    if (storeLink.rfind(kStoreLinkPrefix, 0) == 0 && storeLink.size() > kStoreLinkPrefix.size()) {
        if (auto* device = engine().service<DeviceServices>()) device->openUrl(storeLink);
    } else {
        logLine("house ad: no store link to open");
    }
    setActive(panel(), false);
    // The panel is gone, so the screens draw again and the countdown stops with it.
    isCampaignTimer = false;
    // A press during the countdown skips ShowCrossBtn and CrossBtnPress, so what they would have
    // lowered is lowered here.
    AdsOff = false;
    engine().settings().setInt(keys::kIsCamp, 0);
    engine().settings().setInt(keys::kIsAdsWait, 0);
}

// A missing object or label is passed over, so a scene may do without the status line.
void HomeAds::setStatus(const std::string& text) {
    SceneObject* o = AdsStatus.get();
    if (auto* label = o ? o->getComponent<TextLabel>() : nullptr) label->setText(text);
}

void HomeAds::setTimerText(const std::string& text) {
    SceneObject* o = TimerText.get();
    if (auto* label = o ? o->getComponent<TextLabel>() : nullptr) label->setText(text);
}

bool HomeAds::panelShowing() const {
    SceneObject* p = panel();
    return p && p->activeSelf();
}

SceneObject* HomeAds::panel() const {
    return object().child(0);
}

SceneObject* HomeAds::pictureButton() const {
    SceneObject* p = panel();
    return p ? p->child(0) : nullptr;
}

}  // namespace updraft
