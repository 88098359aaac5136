#pragma once
// What the simulated ads look like in the desktop window: the banner in its strip, and a
// full-screen interstitial or video with its close button, as a draw list in window pixels.
#include "engine/gui/draw_list.h"
#include "engine/platform/simulated/simulated_ad_screen.h"

namespace updraft {

// The ads on a window of width x height pixels, drawn over the game.
DrawList adOverlay(SimulatedAdScreen& ads, int width, int height);

}  // namespace updraft
