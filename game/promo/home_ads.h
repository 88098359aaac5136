#pragma once
// The house-ad controller: reads the feed of the maker's other games from the promotion
// server, chooses one (pinned by the feed's priority, or in turn by the stored "type"),
// downloads its picture ahead of time and shows it in the house-ad panel with a 4 s countdown,
// a close button and a link to the game's store page.
//
// Its object is the second child of "ads"; its first child is the panel, whose first child is
// the picture button. One controller lives per process: a later copy removes its object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/promo/feed.h"

namespace updraft {

class HomeAds : public Component {
public:
    HomeAds();

    bool ios_ = false;      // an iOS build: the feed comes from the iOS folder
    bool android_ = false;  // an Android build: pictures are fetched
    std::string url_;       // the promotion server's base address (build setting; ends in '/')
    std::string ios_url = "json_ios/";               // feed folder of iOS builds
    std::string android_url = "json_android/";       // feed folder of Android builds
    std::string img_ios = "ios/";                    // picture folder of iOS builds (unused)
    std::string img_android = "android_Landscape/";  // picture folder of Android builds
    bool show_ads = false;                         // house ads are on (scene, then every feed read)
    int priority_ = 0;                             // 0: rotation; k: always record k
    std::vector<std::string> info_;                // declared; nothing reads it
    std::vector<MyADS> myAds;                      // the promoted games, in feed order
    bool isJesonLoad = false;                      // the last feed read succeeded
    bool isAdsLoad = false;                        // a picture is ready
    ObjectHandle AdsStatus;                        // the status label (a TextLabel)
    ObjectHandle AdsShowImg;                       // the picture element
    ObjectHandle TimerText;                        // the countdown label (a TextLabel)
    ObjectHandle CrossBtn;                         // the close button's object
    std::string storeLink;                         // store link of the loaded picture's game
    static inline HomeAds* instanceRef = nullptr;  // the one live controller of the process
    static inline bool AdsOff = false;             // open and not yet closable; mirrors "isCamp"
    bool isCampaignTimer = false;                  // the countdown runs
    float CampaignTimerLeft = 4;                   // seconds of real time left on the countdown
    bool isChecking = false;                       // a picture download runs
    std::string app_id;                            // names this game's feed file

    static void describe(TypeBuilder<HomeAds>& t);
    ~HomeAds() override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    // Opens the panel, or starts loading when no picture is ready (ad code 4, the last
    // resort of the interstitial flows).
    void ShowCampaign();
    // Closes the panel; in rotation it preloads the next record (close button, back key).
    void CrossBtnPress();
    // Opens the store link and hides the panel (the picture button).
    void TaskOnClick();
    // Builds the feed address and starts the feed task.
    void FetchJeson();
    // Chooses a record and starts the download of its picture. An error (a chosen index
    // outside the list) is returned as text; empty when none.
    [[nodiscard]] std::string FetchAds();
    // The index of the record to show; advances the stored rotation while the priority is 0.
    int CheckPrority();
    // Ends the countdown's display, shows the close button.
    void ShowCrossBtn();
    // The house-ad panel is up.
    bool panelShowing() const;

    // The feed task over the feed address.
    Task FetchAD(std::string link_);
    // The picture task: downloads the picture at `url` for record `AdNum`.
    Task GetImg(std::string url, int AdNum);

private:
    bool live() const { return instanceRef == this; }
    void setStatus(const std::string& text);
    SceneObject* panel() const;
    SceneObject* pictureButton() const;
    void setTimerText(const std::string& text);

    int pictureCount_ = 0;  // names each downloaded picture uniquely
    uint64_t openedAtFrame_ = UINT64_MAX;  // the frame in which the panel last opened
};

}  // namespace updraft
