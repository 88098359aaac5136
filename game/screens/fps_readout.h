#pragma once
// A small frames-per-second readout in the bottom right corner, which no screen's rectangle
// uses, shown with the option "opt.showFps". It counts real time, so it goes on while the
// game pauses.
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class FpsReadout : public Component {
public:
    Rect rect{1184, 776, 92, 22};  // canvas units
    GuiStyle style;                // the readout's text
    float interval = 0.5f;         // real seconds the rate is averaged over

    static void describe(TypeBuilder<FpsReadout>& t);
    void onFrame() override;
    void onGui(Gui& gui) override;

private:
    int frames = 0;
    float elapsed = 0;
    std::string text;  // "60 FPS" once a first interval has passed
};

}  // namespace updraft
