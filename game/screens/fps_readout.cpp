#include "game/screens/fps_readout.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/option_keys.h"

namespace updraft {

void FpsReadout::describe(TypeBuilder<FpsReadout>& t) {
    t.field("rect", &FpsReadout::rect)
        .field("style", &FpsReadout::style)
        .field("interval", &FpsReadout::interval)
        .readout("text", &FpsReadout::text);
}

void FpsReadout::onFrame() {
    ++frames;
    elapsed += engine().unscaledDeltaTime();
    if (elapsed < interval || elapsed <= 0) return;
    text = std::to_string(std::lround(static_cast<float>(frames) / elapsed)) + " FPS";
    frames = 0;
    elapsed = 0;
}

void FpsReadout::onGui(Gui& gui) {
    if (text.empty() || engine().settings().getInt(keys::kOptShowFps) != 1) return;
    gui.setCanvasTransform();
    gui.label(rect, text, style);
}

}  // namespace updraft
