/*
 * Measures the glider's vertical speed from its change in height and plays a one-shot clip
 * whenever a countdown runs out. onStart finds the glider and notes its height, which gives
 * onFrame its first difference. Each frame updates the smoothed climb, then, if sound is allowed,
 * runs down untilBeep and picks the warning, climb or sink clip, whose interval restarts the
 * countdown.
 */
#include "game/flight/vario_tone.h"

#include "engine/core/engine.h"
#include "engine/platform/audio_source.h"
#include "game/course/option_keys.h"
#include "game/course/settings_keys.h"
#include "game/flight/flight_script.h"

namespace updraft {
namespace {

// The physics steps (50 a second) and the frames (60) do not line up: some frames do not move
// the glider at all, so the climb is smoothed over this many seconds.
constexpr float kClimbSmoothing = 0.5f;

}  // namespace

void VarioTone::describe(TypeBuilder<VarioTone>& t) {
    t.field("climbBeeps", &VarioTone::climbBeeps)
        .field("sinkBeeps", &VarioTone::sinkBeeps)
        .field("warnPressure", &VarioTone::warnPressure)
        .field("climbClip", &VarioTone::climbClip)
        .field("sinkClip", &VarioTone::sinkClip)
        .field("warnClip", &VarioTone::warnClip)
        .field("volume", &VarioTone::volume)
        .readout("climb", &VarioTone::climb);
}

float VarioTone::climbInterval(float climbRate) {
    // Climbing at 2 gives 0.7 - 0.24 = 0.46 s between beeps; from about 4.6 upwards the floor of
    // 0.15 s holds.
    return clamp(0.7f - 0.12f * climbRate, 0.15f, 0.7f);
}

float VarioTone::sinkInterval(float climbRate) {
    // The rate is negative here, so adding it shortens the gap: -4 gives 0.6 s, and -6 or below
    // stays at 0.3 s.
    return clamp(1.2f + 0.15f * climbRate, 0.3f, 0.9f);
}

void VarioTone::onStart() {
    SceneObject* glider = engine().findByTag("glider");
    glider_ = glider ? glider->handle() : ObjectHandle{};
    if (glider) lastHeight = glider->position().y;
}

void VarioTone::onFrame() {
    Engine& e = engine();
    float dt = e.deltaTime();
    SceneObject* glider = glider_.get();
    // A zero frame time would divide by zero in the climb rate below.
    if (dt <= 0 || !glider) return;
    float height = glider->position().y;
    // Updated before the option checks, so climb and lastHeight are current when the tone is
    // switched on mid-run.
    climb = lerp(climb, (height - lastHeight) / dt, dt / kClimbSmoothing);
    lastHeight = height;

    const Settings& s = e.settings();
    const FlightScript* flight = glider->getComponent<FlightScript>();
    if (s.getInt(keys::kOptVarioTone) != 1 || s.getInt(keys::kSoundOff) != 0 || !flight ||
        flight->gliderBroken)
        return;
    untilBeep -= dt;
    if (untilBeep > 0) return;
    const std::string* clip = nullptr;
    // Tested first, so the pressure warning takes precedence over climb and sink beeps.
    if (flight->upDur >= warnPressure) {
        clip = &warnClip;
        untilBeep = 0.25f;
    } else if (climb > climbBeeps) {
        clip = &climbClip;
        untilBeep = climbInterval(climb);
    } else if (climb < sinkBeeps) {
        clip = &sinkClip;
        untilBeep = sinkInterval(climb);
    }
    // With no clip chosen, untilBeep stays at or below zero, so the next climb, sink or warning
    // sounds at once.
    if (clip)
        if (auto* source = object().getComponent<AudioSource>()) source->playOneShot(*clip, volume);
}

}  // namespace updraft
