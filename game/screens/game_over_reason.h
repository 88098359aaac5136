#pragma once
// One line under the game-over title saying why the run ended, from the run counter GOState
// and the glider: broken by climbing too hard, crashed, landed too fast, landed before the
// rings were done, too few coins. Drawn after the course manager's screens, while its
// game-over screen is up; the guide's option "opt.guideOff" turns it off too.
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class GameOverReason : public Component {
public:
    Rect rect{290, 214, 700, 46};  // under the title, above the result panel; canvas units
    std::string plate;             // picture behind the line
    GuiStyle reasonText;

    static void describe(TypeBuilder<GameOverReason>& t);
    void onGui(Gui& gui) override;

    // The line for a game over with reason `goState`; empty when none applies. `broken`: the
    // glider broke; `coins` of `needed` were picked up.
    static std::string reason(int goState, bool broken, int coins, int needed);

private:
    std::string text;
};

}  // namespace updraft
