#pragma once
// The vario: short beeps whose pattern follows the glider's climb or sink, and a warning tone
// as its pressure nears the break limit. Only with the option "opt.varioTone" on and the sound
// effects on ("soundOff" 0); it counts game time, so it is silent while the game pauses.
#include <string>

#include "engine/core/component.h"

namespace updraft {

class VarioTone : public Component {
public:
    float climbBeeps = 0.2f;     // climb that starts the rising beeps, world units a second
    float sinkBeeps = -1.5f;     // sink that starts the falling ones (the steady glide is -0.7)
    float warnPressure = 0.15f;  // the glider breaks above 0.2
    std::string climbClip = "vario_up.wav";
    std::string sinkClip = "vario_down.wav";
    std::string warnClip = "vario_warn.wav";
    float volume = 0.5f;

    static void describe(TypeBuilder<VarioTone>& t);
    void onStart() override;
    void onFrame() override;

    // Seconds from one climb beep to the next at `climb` world units a second: faster as the
    // glider climbs harder.
    static float climbInterval(float climb);
    // The same for sink beeps, faster as it sinks harder (`climb` below zero).
    static float sinkInterval(float climb);

private:
    ObjectHandle glider_;
    float lastHeight = 0;
    float climb = 0;      // smoothed vertical speed, world units a second
    float untilBeep = 0;  // game seconds to the next beep
};

}  // namespace updraft
