#pragma once
// A small frames-per-second readout in the bottom right corner, which no screen's rectangle
// uses, shown with the option "opt.showFps". It counts real time, so it goes on while the
// game pauses. Where the app draws the 3D view at a render scale (a RenderScale service), a
// second label to its left shows the scale as a share of the drawable's pixels: "3D 76%".
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class FpsReadout : public Component {
public:
    Rect rect{1184, 776, 92, 22};  // canvas units
    Rect scaleRect{1024, 776, 156, 22};
    GuiStyle style;                // the readout's text
    float interval = 0.5f;         // real seconds the rate is averaged over

    static void describe(TypeBuilder<FpsReadout>& t);
    void onFrame() override;
    void onGui(Gui& gui) override;

private:
    int frames = 0;
    float elapsed = 0;
    std::string text;  // "60 FPS" once a first interval has passed
    std::string scaleText;
};

}  // namespace updraft
