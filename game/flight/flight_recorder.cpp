#include "game/flight/flight_recorder.h"

#include "engine/core/atomic_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "game/course/flight_history.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"

namespace updraft {
namespace {

// The score a ghost file holds, or 0 when there is no usable one.
int ghostScore(const std::string& file) {
    std::string bytes, problem;
    GhostPath ghost;
    if (!readWholeFile(file, bytes) || !GhostPath::decode(bytes, ghost, problem)) return 0;
    return ghost.score;
}

}  // namespace

void FlightRecorder::describe(TypeBuilder<FlightRecorder>& t) {
    t.readout("mode", &FlightRecorder::mode)
        .readout("level", &FlightRecorder::level)
        .readout("clock", &FlightRecorder::clock)
        .readout("finished", &FlightRecorder::finished);
}

void FlightRecorder::onStart() {
    Engine& e = engine();
    Settings& s = e.settings();
    SceneObject* glider = e.findByTag("glider");
    glider_ = glider ? glider->handle() : ObjectHandle{};
    mode = s.getInt(keys::kMode);
    level = s.getInt(mode == 1 ? keys::kLevel : keys::kInnerLevel);
    ringIn = s.getInt(keys::kRingIn);
    windF = s.getInt(keys::kWindF);
    path_.startRecording();
    if (glider) lastPose = {glider->position(), glider->rotation()};
}

void FlightRecorder::onFrame() {
    if (finished) return;
    if (Ring::isGO || Ring::isRO) {
        finish();
        return;
    }
    clock += engine().deltaTime();
    SceneObject* glider = glider_.get();
    if (!glider) return;
    GhostPose now{glider->position(), glider->rotation()};
    // Each sample time passed in this frame gets the pose between the two frames around it, so
    // the path is exact to the run's clock, not to the frame that happened to pass it.
    while (static_cast<float>(path_.size()) * GhostPath::kSampleSeconds <= clock) {
        float at = static_cast<float>(path_.size()) * GhostPath::kSampleSeconds;
        float t = clock > lastClock ? (at - lastClock) / (clock - lastClock) : 1.0f;
        path_.add(lerp(lastPose.position, now.position, t),
                  slerp(lastPose.rotation, now.rotation, t));
    }
    lastClock = clock;
    lastPose = now;
}

void FlightRecorder::finish() {
    finished = true;
    if (mode != 1 && mode != 2) return;
    Engine& e = engine();
    SceneObject* controller = e.findByName("RingController");
    const Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
    float seconds = ring ? ring->runSeconds() : 0;
    // The same score the result panel shows for this run, without the carried score.
    int score = mode == 1 ? Ring::landingScore(Ring::score1, seconds) : Ring::score;

    std::string folder = e.settings().folder();
    if (folder.empty()) return;  // settings in memory only: nothing is kept
    FlightHistory history(folder);
    (void)history.append({.date = FlightHistory::now(),
                          .mode = mode,
                          .level = level,
                          .ringIn = ringIn,
                          .windF = windF,
                          .won = Ring::isRO,
                          .score = score,
                          .seconds = seconds,
                          .coins = Collider1::coins});

    // Like the best-score keys: only a higher score replaces the level's ghost.
    std::string file = ghostFile(folder, mode, level);
    if (path_.empty() || score <= ghostScore(file)) return;
    path_.score = score;
    if (!writeFileAtomically(file, path_.encode()))
        logLine("Ghost file " + safeQuote(file) + " could not be written");
}

}  // namespace updraft
