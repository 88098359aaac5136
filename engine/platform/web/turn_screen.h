#pragma once
// What the page shows while a phone is held upright: the game's own turn-your-phone screen (a
// sky backdrop, a phone turning to landscape and the words in the game's pixel font), drawn
// over everything.
#include "engine/gui/draw_list.h"

namespace updraft {

// Adds the turn-your-phone screen to `overlay`, a draw list in window pixels (scale 1) of a
// width x height drawable.
void addTurnScreen(DrawList& overlay, int width, int height);

}  // namespace updraft
