#pragma once
// The autopilot flies through the tilt input alone: each frame it looks at where the current
// ring, the next coin or the landing target is and gives the accelerometer reading that steers
// the glider there. It reads the scene and never touches the glider's body or the run counters.
#include "engine/core/engine.h"

namespace updraft {

class Autopilot {
public:
    // The tilt, in g, to hold for the coming frame.
    Vec3 tilt(Engine& engine);

private:
    struct Goal {
        Vec3 point;     // where to fly
        Vec3 passAxis;  // for a ring: the direction to cross it in; zero otherwise
        bool landing = false;
    };
    bool findGoal(Engine& engine, const SceneObject& glider, Goal& goal);

    Vec3 lastPosition_;
    ObjectHandle lastGlider_;
    ObjectHandle lastRing_;
    Vec3 lastRingAxis_;
    bool recovering_ = false;  // the ring or pad was missed: going round for another try
    bool landing_ = false;
    Vec3 landingAxis_;
};

}  // namespace updraft
