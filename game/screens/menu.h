#pragma once
// The main menu of the scene "Menu": main menu, mode select with its help page, loading
// screen and quit dialog, drawn in the reference canvas. It requests the banner once it finds
// the ad dispatcher, plays the menu music (the AudioSource on its object) and answers the back
// key. A chosen mode writes its first stage or course and loads the level 2 s later.
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class Menu : public Component {
public:
    // Pictures are names under assets/textures; styles look like the GUI's.
    std::string bkgrnd;  // declared; no screen draws it
    std::string logo;    // declared; no screen draws it
    std::string quitBG;  // panel of the quit dialog
    GuiStyle yesBtn;
    GuiStyle noBtn;
    std::string playBkgrnd;  // declared; no screen draws it
    std::string playMode;    // declared; no screen draws it
    GuiStyle playBtn;
    GuiStyle likeBtn;  // rate this game
    GuiStyle moreBtn;  // more games
    GuiStyle soundBtn;
    GuiStyle soundBtnOff;
    GuiStyle musicBtn;
    GuiStyle musicBtnOff;
    std::string transBG;   // backdrop of the loading screen and the quit dialog
    std::string transBG2;  // backdrop of the mode select
    std::string loading1;  // loading picture of "mode" 1
    std::string loading2;  // loading picture of "mode" 2
    std::string help;      // the help page
    std::string modes;     // title of the mode select
    GuiStyle helpBtn;
    GuiStyle mode1;  // ring-course mode
    GuiStyle mode2;  // landing mode
    GuiStyle backBtn;
    bool isQuit = false;     // the quit dialog is up
    bool isPlay = false;     // the mode select is up
    bool isHelp = false;     // the help page is up
    bool isLoading = false;  // a mode was chosen; the level loads soon
    ObjectHandle ads_;       // the object "ads", once found; empty in the scene

    static void describe(TypeBuilder<Menu>& t);
    void onStart() override;
    void onFrame() override;
    void onGui(Gui& gui) override;
    // The main menu is up: no other screen of the menu, and no page (options, history) open.
    bool mainMenuShown() const;

    // The way into a level: hides the banner, asks for an interstitial from the second game
    // on, waits 2 s of game time, then loads "GamePlay" (temp 1) or "city".
    Task Call_Ad(int temp);

private:
    void send(int code);
    void sendNamed(const char* message);
    void setMusic(bool playing);
    void openLink(const std::string& url);

    float native_width = 1280;
    float native_height = 800;
};

}  // namespace updraft
