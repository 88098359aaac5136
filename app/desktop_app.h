#pragma once
// The desktop main loop: a window, sound, the first scene, then frames at real time until the
// window closes or the game asks to leave. With --screenshot it runs the script (if any) and
// then a fixed number of frames at 60 a second, and writes the last one as a PNG.
#include "app/command_line.h"

namespace updraft {

// Returns the process exit code.
int runDesktop(const CommandLine& cl);

}  // namespace updraft
