/*
 * Counts frames and unscaled seconds, turns them into label texts once per interval, and draws the
 * texts the last interval left. The option is read only when drawing, so counting goes on while
 * the readout is hidden.
 */
#include "game/screens/fps_readout.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/render/render_scale.h"
#include "game/course/option_keys.h"

namespace updraft {

void FpsReadout::describe(TypeBuilder<FpsReadout>& t) {
    t.field("rect", &FpsReadout::rect)
        .field("style", &FpsReadout::style)
        .field("interval", &FpsReadout::interval)
        .field("scaleRect", &FpsReadout::scaleRect)
        .readout("text", &FpsReadout::text)
        .readout("scaleText", &FpsReadout::scaleText);
}

void FpsReadout::onFrame() {
    ++frames;
    elapsed += engine().unscaledDeltaTime();
    // The second test keeps zero out of the division when interval is zero or negative. For
    // example, 31 frames in 0.51 s give "61 FPS".
    if (elapsed < interval || elapsed <= 0) return;
    text = std::to_string(std::lround(static_cast<float>(frames) / elapsed)) + " FPS";
    if (const auto* scale = engine().service<RenderScale>())
        scaleText = "3D " + std::to_string(std::lround(scale->scale() * 100)) + "%";
    frames = 0;
    elapsed = 0;
}

void FpsReadout::onGui(Gui& gui) {
    if (text.empty() || engine().settings().getInt(keys::kOptShowFps) != 1) return;
    gui.setCanvasTransform();
    gui.label(rect, text, style);
    if (!scaleText.empty()) gui.label(scaleRect, scaleText, style);
}

}  // namespace updraft
