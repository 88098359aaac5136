/*
 * Turns the stored pressure into one of a series of frame pictures on each repaint. warmth scales
 * the pressure to 0..1, and onGui lets that value pulse and rounds it to a picture number. The
 * run's Ring supplies the clock, so without one nothing is drawn.
 */
#include "game/screens/pressure_warning.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/option_keys.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"

namespace updraft {

void PressureWarning::describe(TypeBuilder<PressureWarning>& t) {
    t.field("frameStem", &PressureWarning::frameStem)
        .field("frameSteps", &PressureWarning::frameSteps)
        .field("rect", &PressureWarning::rect)
        .field("from", &PressureWarning::from)
        .field("limit", &PressureWarning::limit);
}

float PressureWarning::warmth(float pressure) const {
    // Keeps the division below from a zero or negative span; the warning is then a plain switch at
    // `from`.
    if (limit <= from) return pressure > from ? 1.0f : 0.0f;
    // With the default range 0.08 to 0.2, a pressure of 0.14 gives 0.5.
    return std::clamp((pressure - from) / (limit - from), 0.0f, 1.0f);
}

void PressureWarning::onGui(Gui& gui) {
    Engine& e = engine();
    Settings& s = e.settings();
    if (!gui.isRepaint() || s.getInt(keys::kOptGuideOff) == 1 || s.getInt(keys::kIsAdsWait) == 1 ||
        Ring::isGO || Ring::isRO)
        return;
    SceneObject* controller = e.findByName("RingController");
    const Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
    if (!ring || ring->isGP) return;
    float warm = warmth(s.getFloat(keys::kPressure));
    if (warm <= 0 || frameSteps < 1) return;
    // A pulse of 1.5 to 5 beats a second, on the run's clock, dimming to 60 % between beats.
    double beats = ring->runSeconds() * (1.5 + 3.5 * warm);
    float pulse = 0.8f + 0.2f * static_cast<float>(std::sin(beats * 2 * 3.14159265358979));
    // At warmth 0.5 with six steps the product swings between 1.8 and 3, so pictures 2 and 3
    // alternate.
    int step = std::clamp(static_cast<int>(std::ceil(warm * pulse * frameSteps)), 1, frameSteps);
    picture = frameStem + std::to_string(step) + ".png";
    gui.setCanvasTransform();
    gui.drawTexture(rect, picture);
}

}  // namespace updraft
