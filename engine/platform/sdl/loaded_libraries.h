#pragma once
// Keeps the shared libraries loaded so far (the GL driver, the sound plugins) in memory until
// the process ends. Drivers unloaded at shutdown leave their allocations behind under frames of
// unknown modules; kept loaded, a leak report names them and can tell them from the game's.

namespace updraft {

// Call once the window, its GL context and the sound device are open.
void keepLoadedLibrariesUntilExit();

}  // namespace updraft
