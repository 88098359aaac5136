/*
 * Works out at each repaint why the run ended and draws it as one line. onGui checks that the
 * game-over screen is up, collects the run state and hands it to reason(), which reads nothing
 * global and depends on its arguments alone.
 */
#include "game/screens/game_over_reason.h"

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/option_keys.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"
#include "game/flight/flight_script.h"

namespace updraft {

void GameOverReason::describe(TypeBuilder<GameOverReason>& t) {
    t.field("rect", &GameOverReason::rect)
        .field("plate", &GameOverReason::plate)
        .field("reasonText", &GameOverReason::reasonText)
        .readout("text", &GameOverReason::text);
}

// goState outranks `broken`: state 1 with a broken glider reads "Crashed". State 4 with 3 coins of
// 10 gives "Too few coins: 3 of 10".
std::string GameOverReason::reason(int goState, bool broken, int coins, int needed) {
    switch (goState) {
        case 1:
            return "Crashed";
        case 2:
            return "Landed too fast";
        case 3:
            return "Landed before the rings were done";
        case 4:
            return "Too few coins: " + std::to_string(coins) + " of " + std::to_string(needed);
        default:
            // Only a break by pressure (or a ring hit after landing) leaves no reason.
            return broken ? "Broken by climbing too hard" : "";
    }
}

void GameOverReason::onGui(Gui& gui) {
    Engine& e = engine();
    Settings& s = e.settings();
    // HomeAds keeps kIsAdsWait at 1 while its panel is open, which holds this line back until the
    // ad closes.
    if (!gui.isRepaint() || s.getInt(keys::kOptGuideOff) == 1 || s.getInt(keys::kIsAdsWait) == 1)
        return;
    SceneObject* controller = e.findByName("RingController");
    const Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
    // The game-over screen's own test.
    if (!ring || !Ring::isGO || Ring::isRO || ring->isGP || ring->nextGUI) return;
    // Stays false without a glider or its FlightScript, leaving GOState to decide alone.
    bool broken = false;
    if (SceneObject* glider = e.findByTag("glider"))
        if (const FlightScript* f = glider->getComponent<FlightScript>()) broken = f->gliderBroken;
    text = reason(Ring::GOState, broken, Collider1::coins,
                  FlightScript::coinsNeeded(s.getInt(keys::kLevel)));
    // Returns before the plate is drawn, so no empty plate appears.
    if (text.empty()) return;
    gui.setCanvasTransform();
    if (!plate.empty()) gui.drawTexture(rect, plate);
    gui.label(rect, text, reasonText);
}

}  // namespace updraft
