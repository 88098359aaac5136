/*
 * Decides every frame whether touch steers the level, and draws the stick while it is held. The
 * frame step combines the stored choice, the state of the tilt readings and the time since the
 * start into one flag, then asks the stick service for input only while the run is in play. The
 * drawing step reads the held stick's position back from that service and scales it to the canvas.
 */
#include "game/flight/touch_controls.h"

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/platform/touch_stick.h"
#include "game/course/option_keys.h"
#include "game/course/settings_keys.h"

namespace updraft {

void TouchControls::describe(TypeBuilder<TouchControls>& t) {
    t.field("ringPicture", &TouchControls::ringPicture)
        .field("knobPicture", &TouchControls::knobPicture)
        .field("knobSize", &TouchControls::knobSize)
        .field("hintText", &TouchControls::hintText)
        .field("hintRect", &TouchControls::hintRect);
}

TouchControls::Choice TouchControls::storedChoice(const Settings& settings) {
    int v = settings.getInt(keys::kOptControls);
    return v == 1 ? Choice::Tilt : v == 2 ? Choice::Touch : Choice::Auto;
}

const char* TouchControls::choiceName(Choice choice) {
    switch (choice) {
        case Choice::Tilt: return "TILT";
        case Choice::Touch: return "TOUCH";
        case Choice::Auto: break;
    }
    return "AUTO";
}

// An explicit choice wins outright. Under Auto, flowing readings mean tilt, a refusal means the
// stick at once, and any other state means the stick only after the wait.
bool TouchControls::stickChosen(Choice choice, TiltReadings readings, bool waited) {
    if (choice != Choice::Auto) return choice == Choice::Touch;
    if (readings == TiltReadings::Flowing) return false;
    return readings == TiltReadings::Refused || waited;
}

void TouchControls::onStart() {
    startedAt_ = engine().realtime();
}

void TouchControls::onFrame() {
    Engine& e = engine();
    Settings& s = e.settings();
    TiltReadings readings = e.input().tiltReadings;
    if (readings == TiltReadings::Flowing) readingsCame_ = true;
    // Once a reading has come the wait counts as over for good, so readings that stop later hand
    // over to the stick in that same frame. With none, a level started at 10.0 s switches at 11.0
    // s.
    bool waited = readingsCame_ || e.realtime() - startedAt_ >= kWaitSeconds;
    Choice choice = storedChoice(s);
    stickInUse_ = stickChosen(choice, readings, waited);
    if (stickInUse_ && s.getInt(keys::kOptStickHintShown) != 1) {
        // Stored as soon as the hint is scheduled, so later frames and later levels do not start
        // it again.
        s.setInt(keys::kOptStickHintShown, 1);
        hintUntil_ = e.realtime() + kHintSeconds;
    }
    // Only a run in play steers: paused, over or under an ad, every touch is the screens'.
    bool inPlay = e.timeScale() > 0 && s.getInt(keys::kIsAdsWait) != 1;
    if (auto* stick = e.service<TouchStick>(); stick && stickInUse_ && inPlay)
        stick->allow(true, choice == Choice::Touch);
}

void TouchControls::onGui(Gui& gui) {
    if (!gui.isRepaint()) return;
    Engine& e = engine();
    gui.setCanvasTransform();
    // The hint's time is real time: a pause hides the text but does not extend it.
    if (e.realtime() < hintUntil_ && e.timeScale() > 0)
        gui.label(hintRect, "DRAG TO STEER", hintText);
    const auto* stick = e.service<TouchStick>();
    if (!stick || !stick->held()) return;
    // Window pixels to canvas units; the ring keeps its round shape at the smaller scale.
    float sx = gui.scaleX(), sy = gui.scaleY();
    // Dividing by each axis's own scale undoes the canvas stretch. With sx 2 and sy 1 the knob is
    // 48 by 96 canvas units, which is 96 by 96 pixels on screen.
    float scale = std::min(sx, sy);
    float ringW = 2 * stick->fullDragPixels() / sx, ringH = 2 * stick->fullDragPixels() / sy;
    float knobW = knobSize * scale / sx, knobH = knobSize * scale / sy;
    gui.drawTexture({stick->centreX() / sx - ringW / 2, stick->centreY() / sy - ringH / 2, ringW,
                     ringH},
                    ringPicture);
    gui.drawTexture({stick->fingerX() / sx - knobW / 2, stick->fingerY() / sy - knobH / 2, knobW,
                     knobH},
                    knobPicture);
}

}  // namespace updraft
