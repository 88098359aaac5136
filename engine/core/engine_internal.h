#pragma once
// What the parts of Engine share: engine.cpp (the frame loop), engine_scenes.cpp (scenes and
// their objects) and engine_tasks.cpp (timed tasks, delayed calls, named messages).

namespace updraft {

// Time comparisons forgive rounding, so a 0.3 s wait at 60 frames a second takes 18 frames.
inline constexpr double kTimeSlack = 1e-7;

}  // namespace updraft
