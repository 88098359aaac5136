#include "game/screens/menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/platform/audio_source.h"
#include "engine/platform/device.h"
#include "game/course/settings_keys.h"
#include "game/screens/overlay_page.h"

// The two store links are build settings.
#ifndef UPDRAFT_RATE_URL
#define UPDRAFT_RATE_URL "market://details?id=com.updraft.glider"
#endif
#ifndef UPDRAFT_MORE_URL
#define UPDRAFT_MORE_URL "market://search?q=pub:Updraft"
#endif

namespace updraft {
namespace {

constexpr Rect kFullCanvas{0, 0, 1280, 800};
// An addition to the menu: the game's name over the main menu, between the banner and the
// Play button (drawn by the renderer after Play; the draw list is unchanged).
constexpr Rect kGameTitle{290, 150, 700, 157};
constexpr const char* kGameTitlePicture = "title_game.png";

// The house-ad panel: the first child of the second child of "ads".
SceneObject* houseAdPanel(SceneObject* ads) {
    SceneObject* holder = ads ? ads->child(1) : nullptr;
    return holder ? holder->child(0) : nullptr;
}

}  // namespace

void Menu::describe(TypeBuilder<Menu>& t) {
    t.field("bkgrnd", &Menu::bkgrnd)
        .field("logo", &Menu::logo)
        .field("quitBG", &Menu::quitBG)
        .field("yesBtn", &Menu::yesBtn)
        .field("noBtn", &Menu::noBtn)
        .field("playBkgrnd", &Menu::playBkgrnd)
        .field("playMode", &Menu::playMode)
        .field("playBtn", &Menu::playBtn)
        .field("likeBtn", &Menu::likeBtn)
        .field("moreBtn", &Menu::moreBtn)
        .field("soundBtn", &Menu::soundBtn)
        .field("soundBtnOff", &Menu::soundBtnOff)
        .field("musicBtn", &Menu::musicBtn)
        .field("musicBtnOff", &Menu::musicBtnOff)
        .field("transBG", &Menu::transBG)
        .field("transBG2", &Menu::transBG2)
        .field("loading1", &Menu::loading1)
        .field("loading2", &Menu::loading2)
        .field("help", &Menu::help)
        .field("modes", &Menu::modes)
        .field("helpBtn", &Menu::helpBtn)
        .field("mode1", &Menu::mode1)
        .field("mode2", &Menu::mode2)
        .field("backBtn", &Menu::backBtn)
        .field("isQuit", &Menu::isQuit)
        .field("isPlay", &Menu::isPlay)
        .field("isHelp", &Menu::isHelp)
        .field("isLoading", &Menu::isLoading)
        .field("ads_", &Menu::ads_)
        .readout("native_width", &Menu::native_width)
        .readout("native_height", &Menu::native_height);
}

void Menu::send(int code) {
    if (SceneObject* ads = ads_.get()) engine().send(*ads, "AdsCallReceive", code);
}

void Menu::sendNamed(const char* message) {
    if (SceneObject* ads = ads_.get()) engine().send(*ads, message);
}

void Menu::setMusic(bool playing) {
    if (auto* music = object().getComponent<AudioSource>()) playing ? music->play() : music->stop();
}

void Menu::openLink(const std::string& url) {
    if (auto* device = engine().service<DeviceServices>()) device->openUrl(url);
}

void Menu::onStart() {
    Settings& s = engine().settings();
    s.setInt(keys::kIsAdsWait, 0);
    if (s.getInt(keys::kMusicOff) == 0) setMusic(true);
}

void Menu::onFrame() {
    Engine& e = engine();
    if (!ads_.get()) {
        SceneObject* ads = e.findByName("ads");
        ads_ = ads ? ads->handle() : ObjectHandle{};
        if (ads) send(2);  // the banner, once per menu scene
    }
    if (!e.input().backReleased) return;
    SceneObject* panel = houseAdPanel(ads_.get());
    if (panel && panel->activeSelf() && e.settings().getInt(keys::kIsCamp) == 0) {
        sendNamed("OffMyCampaign");
    } else if (OverlayPage::anyOpen(object())) {
        // The open page closes itself.
    } else if (isHelp) {
        isHelp = false;
    } else {
        send(3);
        send(4);
        isQuit = true;
    }
}

bool Menu::mainMenuShown() const {
    return !isPlay && !isLoading && !isQuit && !OverlayPage::anyOpen(object());
}

void Menu::onGui(Gui& gui) {
    Engine& e = engine();
    Settings& s = e.settings();
    gui.setTransform(static_cast<float>(gui.screenWidth()) / native_width,
                     static_cast<float>(gui.screenHeight()) / native_height);
    if (s.getInt(keys::kIsAdsWait) == 1) return;

    // --- Main menu (the scene behind it is its background) ---
    if (mainMenuShown()) {
        if (gui.button({21, 697, 201, 75}, likeBtn)) openLink(UPDRAFT_RATE_URL);
        if (gui.button({1057, 697, 201, 75}, moreBtn)) openLink(UPDRAFT_MORE_URL);
        if (gui.button({413, 481, 442, 145}, playBtn)) {
            isPlay = true;
            s.setInt(keys::kCScore, 0);
        }
        gui.extraPicture(kGameTitle, kGameTitlePicture);
        // Each toggle has two halves on one rect; a click reaches only the half it pressed,
        // so the second half never switches the setting back in the same pass. Both halves
        // start and stop the menu music.
        constexpr Rect kSound{39, 621, 77, 61};
        if (s.getInt(keys::kSoundOff) == 0 && gui.button(kSound, soundBtn)) {
            s.setInt(keys::kSoundOff, 1);
            setMusic(false);
        }
        if (s.getInt(keys::kSoundOff) == 1 && gui.button(kSound, soundBtnOff)) {
            s.setInt(keys::kSoundOff, 0);
            setMusic(true);
        }
        constexpr Rect kMusic{1159, 621, 77, 61};
        if (s.getInt(keys::kMusicOff) == 0 && gui.button(kMusic, musicBtn)) {
            s.setInt(keys::kMusicOff, 1);
            setMusic(false);
        }
        if (s.getInt(keys::kMusicOff) == 1 && gui.button(kMusic, musicBtnOff)) {
            s.setInt(keys::kMusicOff, 0);
            setMusic(true);
        }
    }

    // --- Mode select, with the help page ---
    if (isPlay && !isQuit) {
        gui.drawTexture(kFullCanvas, transBG2);
        if (!isHelp) {
            gui.drawTexture({440, 60, 373, 90}, modes);
            if (gui.button({110, 190, 528, 348}, mode1)) {
                startTask(Call_Ad(1));
                isLoading = true;
                s.setInt(keys::kMode, 2);
                s.setInt(keys::kInnerLevel, 1);
                s.setInt(keys::kWindF, 300);
            }
            if (gui.button({650, 190, 528, 348}, mode2)) {
                startTask(Call_Ad(2));
                isLoading = true;
                s.setInt(keys::kMode, 1);
                s.setInt(keys::kLevel, 1);
            }
            if (gui.button({465, 570, 335, 109}, helpBtn)) isHelp = true;
        }
        if (isHelp) {
            gui.drawTexture(kFullCanvas, help);
            if (gui.button({65, 65, 91, 89}, backBtn)) isHelp = false;
        }
        if (e.input().backReleased) isPlay = false;
    }

    // --- Loading screen ---
    if (isLoading) {
        isPlay = false;
        gui.drawTexture(kFullCanvas, transBG);
        int mode = s.getInt(keys::kMode);
        if (mode == 1) gui.drawTexture({170, 100, 942, 602}, loading1);
        if (mode == 2) gui.drawTexture({170, 100, 942, 602}, loading2);
        // The animated loading text waits on an inactive child of this object. It is retained
        // UI, drawn above every screen: it goes while the quit dialog is open.
        for (SceneObject* child : object().children())
            if (child->name() == "Loading text" && child->activeSelf() == isQuit)
                child->setActive(!isQuit);
    }

    // --- Quit dialog ---
    if (isQuit) {
        gui.drawTexture(kFullCanvas, transBG);
        gui.drawTexture({330, 250, 616, 298}, quitBG);
        if (gui.button({450, 470, 99, 44}, yesBtn)) {
            send(3);
            sendNamed("Quit");  // the dispatcher ends the application
        }
        if (gui.button({730, 470, 99, 44}, noBtn)) {
            send(2);
            isQuit = false;
        }
    }
}

Task Menu::Call_Ad(int temp) {
    Settings& s = engine().settings();
    if (ads_.get()) {
        send(3);
        logLine("HideBanner func is called");
        // The very first game after installation starts without an interstitial.
        if (s.getInt(keys::kIsPlayedOnce) == 1) {
            send(1);
            logLine("ShowInterstitial func is called");
        }
    }
    co_await wait(2.0f);
    s.setInt(keys::kIsPlayedOnce, 1);
    engine().requestSceneLoad(temp == 1 ? "GamePlay" : "city");
}

}  // namespace updraft
