#pragma once
// The scenario runner's `dump`: the state a test looks at, as one JSON object.
#include "engine/core/engine.h"

namespace updraft {

// scene, frame, time, timeScale, settings, counters, log (lines since the last dump), gui (the
// last repaint's draw list), objects.
Json dumpState(Engine& engine);

}  // namespace updraft
