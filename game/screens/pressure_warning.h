#pragma once
// A frame over the HUD's pressure panel that warms from orange to red and pulses faster as the
// glider's pressure nears its breaking value. Drawn after the course manager's HUD, only while
// the HUD is, and not with the guide's option "opt.guideOff", which turns it off too.
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class PressureWarning : public Component {
public:
    std::string frameStem = "guide_pressure_";  // pictures <stem>1.png (warm) ... <stem>6 (red)
    int frameSteps = 6;
    Rect rect{530, 20, 235, 66};  // the pressure panel's, canvas units
    float from = 0.08f;           // pressure where the warning starts (the glider breaks past 0.2)
    float limit = 0.2f;

    static void describe(TypeBuilder<PressureWarning>& t);
    void onGui(Gui& gui) override;

    // How warm the frame is for `pressure`: 0 (none) to 1 (at the limit).
    float warmth(float pressure) const;

private:
    std::string picture;
};

}  // namespace updraft
