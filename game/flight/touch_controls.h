#pragma once
// Which control steers a level (the option "opt.controls"): tilt, or the touch stick
// (engine/platform/touch_stick.h). AUTO takes tilt while the device's readings arrive and the
// stick once none have come within kWaitSeconds of the level's start, when the player refused
// the motion sensor, or when readings stop; it follows them at once. While a run is in play
// with the stick chosen it asks for the stick (touches; the mouse too with TOUCH), and draws it
// while held: a translucent ring round where the finger went down and a knob under the finger.
// The first time the stick is chosen on a device a short hint says how to steer. Drawn after
// every screen of the level.
#include <string>

#include "engine/core/component.h"
#include "engine/core/frame_input.h"
#include "engine/core/settings.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class TouchControls : public Component {
public:
    enum class Choice { Auto = 0, Tilt = 1, Touch = 2 };
    static constexpr float kWaitSeconds = 1;   // for a first reading, from the level's start
    static constexpr float kHintSeconds = 3;   // the hint's time on screen

    std::string ringPicture = "stick_ring.png";
    std::string knobPicture = "stick_knob.png";
    float knobSize = 96;  // canvas units, the knob's height
    GuiStyle hintText{.name = "stickHint", .font = "UpdraftPixel", .fontSize = 40, .bold = true,
                      .color = {1, 1, 1, 0.95f}, .align = TextAlign::MiddleCenter};
    Rect hintRect{240, 560, 800, 80};

    static void describe(TypeBuilder<TouchControls>& t);
    // The stored choice ("opt.controls"; another value reads as AUTO).
    static Choice storedChoice(const Settings& settings);
    static const char* choiceName(Choice choice);
    // Whether the stick steers: `choice` over the device's `readings`, `waited` the level's
    // wait for a first reading is over or readings have come and gone.
    static bool stickChosen(Choice choice, TiltReadings readings, bool waited);

    void onStart() override;
    void onFrame() override;
    void onGui(Gui& gui) override;
    // Whether the stick steers this level now.
    bool stickInUse() const { return stickInUse_; }

private:
    double startedAt_ = 0;  // real seconds
    bool readingsCame_ = false;
    bool stickInUse_ = false;
    double hintUntil_ = -1;
};

}  // namespace updraft
