#pragma once
// An arrow at the screen's edge pointing to what comes next (game/flight/guide_goal.h), with
// its distance, while that thing is not seen: off screen, behind the HUD's row of panels, or
// (a ring) not well over half in sight; in the last metres before a ring, lined up, it says so.
// On the way in to a ring it points at the point to fly to, wherever it lies. Drawn after
// the course manager's HUD; hidden while a run is paused or over, while an ad is pending, and
// with the option "opt.guideOff".
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

// What the guide, the pressure warning and the game-over reason draw is named (pictures and
// styles) with this prefix: the scenario dump lists those items apart from the screens' own.
inline constexpr std::string_view kGuideDrawPrefix = "guide";

class GuideArrow : public Component {
public:
    std::string arrowStem = "guide_arrow_";  // pictures <stem>00.png (up) ... 15, clockwise
    float arrowSize = 72;                    // canvas units
    Rect bounds{90, 150, 1100, 580};         // where the arrow's centre may lie, canvas units
    GuiStyle distanceText;                   // the distance under the arrow

    static void describe(TypeBuilder<GuideArrow>& t);
    void onGui(Gui& gui) override;

private:
    std::string picture;  // the last pass's, kept for its storage
    std::string text;
};

}  // namespace updraft
