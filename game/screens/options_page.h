#pragma once
// The options page, in two pages of rows alike: tilt sensitivity and dead zone in steps around
// the game's own values, inverted pitch, the FPS readout, the frame-rate cap, the vario tone and
// the ghost glider; then the controls (AUTO, TILT, TOUCH), the guide, vibration and the 3D
// render scale. It opens on the first page.
// Each choice is written at once under its "opt." key of the stored settings.
#include "game/screens/overlay_page.h"

namespace updraft {

class OptionsPage : public OverlayPage {
public:
    GuiStyle rowText;      // a row's caption
    GuiStyle valueText;    // a stepped value
    GuiStyle hintText;     // small print
    std::string row;       // the well behind a row
    GuiStyle choiceBtn;    // a switch or a choice; its caption is the current value
    GuiStyle stepBtn;      // "-" and "+"
    GuiStyle recentreBtn;  // over a paused run: takes the tilt held now as neutral

    static void describe(TypeBuilder<OptionsPage>& t);

    // The captions of the frame-rate cap's choices ("opt.frameCap" 0 to 3).
    static const char* frameCapName(int cap);
    // The 3D render scale choice: AUTO (the browser adapts, the desktop draws every pixel),
    // ADAPTIVE, FULL.
    static const char* renderScaleName(int choice);

private:
    void onOpen() override { page_ = 0; }
    void drawPage(Gui& gui) override;
    void drawSecondPage(Gui& gui);

    int page_ = 0;
};

}  // namespace updraft
