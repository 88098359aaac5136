/*
 * Draws the options rows afresh on every pass: each row reads its setting, shows the current value
 * and, on a click, writes the new one straight back, so no choice is held in the page itself. Only
 * page_ is kept between passes, and it picks which of the two sets of rows is drawn. On the first
 * page the local helpers share a running row index, so the order of the calls places the rows; the
 * second page numbers its rows itself.
 */
#include "game/screens/options_page.h"

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/option_keys.h"
#include "game/flight/flight_script.h"
#include "game/flight/tilt_options.h"
#include "game/flight/touch_controls.h"
#include "game/screens/number_text.h"

namespace updraft {
namespace {

constexpr float kFirstRow = 160;
constexpr float kRowStep = 66;
constexpr float kControlX = 840;

Rect rowRect(int i) {
    return {170, kFirstRow + kRowStep * static_cast<float>(i), 940, 58};
}

// Under the last row: the button that turns to the other page.
Rect pageTurnRect() {
    // The first page's eight rows end at 160 + 66 * 7 + 58 = 680 and this button starts at 160 +
    // 66 * 8 - 7 = 681, so a ninth row would collide with it.
    return {kControlX, kFirstRow + kRowStep * 8 - 7, 240, 52};
}

}  // namespace

void OptionsPage::describe(TypeBuilder<OptionsPage>& t) {
    describePage(t);
    t.field("rowText", &OptionsPage::rowText)
        .field("valueText", &OptionsPage::valueText)
        .field("hintText", &OptionsPage::hintText)
        .field("row", &OptionsPage::row)
        .field("choiceBtn", &OptionsPage::choiceBtn)
        .field("stepBtn", &OptionsPage::stepBtn)
        .field("recentreBtn", &OptionsPage::recentreBtn);
}

const char* OptionsPage::renderScaleName(int choice) {
    static const char* const kNames[] = {"AUTO", "ADAPTIVE", "FULL"};
    // A stored number outside 0..2 reads as AUTO instead of indexing past the table.
    return choice >= 0 && choice <= 2 ? kNames[choice] : kNames[0];
}

const char* OptionsPage::frameCapName(int cap) {
    static const char* const kNames[] = {"DEVICE RATE", "30 FPS", "60 FPS", "UNCAPPED"};
    return cap >= 0 && cap <= 3 ? kNames[cap] : kNames[0];
}

void OptionsPage::drawPage(Gui& gui) {
    Settings& s = engine().settings();
    int index = 0;
    // Draws the row at the current index without advancing it: the caller raises index once its
    // controls are drawn, or the next row would land on top of this one.
    auto caption = [&](const char* text) {
        Rect r = rowRect(index);
        gui.drawTexture(r, row);
        gui.label({r.x + 30, r.y, 520, r.h}, text, rowText);
        return r;
    };
    // A value in steps kMinStep..kMaxStep, shown as `value`.
    auto stepped = [&](const char* text, std::string_view key, std::string value) {
        Rect r = caption(text);
        int step = s.getInt(key);
        // The button comes first in the test because the call also draws it; with the limit
        // checked first, "-" would vanish at kMinStep.
        if (gui.button({kControlX, r.y + 3, 64, 52}, stepBtn, "-") && step > TiltOptions::kMinStep)
            s.setInt(key, step - 1);
        // `value` was worked out before the click, so a new step shows from the next pass on.
        gui.label({kControlX + 64, r.y, 112, r.h}, value, valueText);
        if (gui.button({kControlX + 176, r.y + 3, 64, 52}, stepBtn, "+") &&
            step < TiltOptions::kMaxStep)
            s.setInt(key, step + 1);
        ++index;
    };
    // A switch between 0 and 1; `on` names the value that reads 1.
    auto toggle = [&](const char* text, std::string_view key, const char* off, const char* on) {
        Rect r = caption(text);
        int v = s.getInt(key);
        // Any number other than 1 counts as 0: it shows `off`, and a click makes it 1.
        if (gui.button({kControlX, r.y + 3, 240, 52}, choiceBtn, v == 1 ? on : off))
            s.setInt(key, v == 1 ? 0 : 1);
        ++index;
    };

    if (page_ == 1) return drawSecondPage(gui);
    // The labels show the values derived from the stored steps, while the buttons move the steps
    // themselves.
    TiltOptions tilt = TiltOptions::read(s);
    stepped("TILT SENSITIVITY", keys::kOptSensitivity, fixedText(tilt.sensitivity, 1));
    stepped("TILT DEAD ZONE", keys::kOptDeadZone, fixedText(tilt.deadZone, 2));
    toggle("INVERT PITCH", keys::kOptInvertPitch, "OFF", "ON");
    {
        Rect r = caption("RECENTRE TILT");
        if (!overPause()) {
            gui.label({kControlX - 200, r.y, 440, r.h}, "R KEY OR TWO-FINGER TAP IN FLIGHT",
                      hintText);
        } else if (gui.button({kControlX, r.y + 3, 240, 52}, recentreBtn, "RECENTRE NOW")) {
            // Through the glider's own calibration, as at the start of a run.
            if (SceneObject* glider = engine().findByTag("glider"))
                if (auto* flight = glider->getComponent<FlightScript>()) flight->ResetAxes();
        }
        ++index;
    }
    toggle("FPS READOUT", keys::kOptShowFps, "OFF", "ON");
    {
        Rect r = caption("FRAME RATE");
        int cap = s.getInt(keys::kOptFrameCap);
        if (gui.button({kControlX, r.y + 3, 240, 52}, choiceBtn, frameCapName(cap)))
            s.setInt(keys::kOptFrameCap, cap >= 3 || cap < 0 ? 0 : cap + 1);
        ++index;
    }
    toggle("VARIO TONE", keys::kOptVarioTone, "OFF", "ON");
    // The key stores the off state, so the two captions are swapped: 0 shows ON and 1 shows OFF.
    toggle("GHOST OF BEST FLIGHT", keys::kOptGhostOff, "ON", "OFF");
    if (gui.button(pageTurnRect(), choiceBtn, "MORE OPTIONS")) page_ = 1;
}

// The second page: the controls, then the guide arrow, vibration and the 3D render scale, each
// a row like those of the first page.
void OptionsPage::drawSecondPage(Gui& gui) {
    Settings& s = engine().settings();
    auto row = [&](int i, const char* text) {
        Rect r = rowRect(i);
        // The member needs `this->` here, since the lambda being defined has the same name and
        // hides it.
        gui.drawTexture(r, this->row);
        gui.label({r.x + 30, r.y, 520, r.h}, text, rowText);
        return Rect{kControlX, r.y + 3, 240, 52};
    };
    auto cycle = [&](Rect button, std::string_view key, int count, const char* name) {
        int v = s.getInt(key);
        // With a count of 3 the value goes 0, 1, 2, 0; a negative one also returns to 0.
        if (gui.button(button, choiceBtn, name)) s.setInt(key, v >= count - 1 || v < 0 ? 0 : v + 1);
    };
    Rect controls = row(0, "CONTROLS");
    cycle(controls, keys::kOptControls, 3,
          TouchControls::choiceName(TouchControls::storedChoice(s)));
    auto offSwitch = [&](int i, const char* text, std::string_view key) {
        Rect button = row(i, text);
        int off = s.getInt(key);
        if (gui.button(button, choiceBtn, off == 1 ? "OFF" : "ON")) s.setInt(key, off == 1 ? 0 : 1);
    };
    offSwitch(1, "GUIDE", keys::kOptGuideOff);
    offSwitch(2, "VIBRATION", keys::kOptVibrationOff);
    Rect scale = row(3, "3D SCALE");
    cycle(scale, keys::kOptRenderScale, 3, renderScaleName(s.getInt(keys::kOptRenderScale)));
    {
        Rect r = rowRect(4);
        // The hint takes the place of a fifth row, without a well behind it.
        gui.label({r.x + 30, r.y, 880, r.h},
                  "AUTO: TILT WHERE THE DEVICE HAS IT, ELSE DRAG ANYWHERE TO STEER", hintText);
    }
    if (gui.button(pageTurnRect(), choiceBtn, "FIRST PAGE")) page_ = 0;
}

}  // namespace updraft
