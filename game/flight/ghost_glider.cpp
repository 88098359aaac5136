/*
 * Replays a recorded flight as a pose driven by game time. Start-up settles once whether there is
 * a path: a file is read only with the option on, a data folder set and mode 1 or 2, and an empty
 * path deactivates the object. With a path, each frame adds its game time to the clock and takes
 * the pose for that total, so the ghost depends on the clock alone.
 */
#include "game/flight/ghost_glider.h"

#include "engine/core/atomic_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "game/course/option_keys.h"
#include "game/course/settings_keys.h"

namespace updraft {

void GhostGlider::describe(TypeBuilder<GhostGlider>& t) {
    t.readout("clock", &GhostGlider::clock_);
}

void GhostGlider::onStart() {
    Settings& s = engine().settings();
    int mode = s.getInt(keys::kMode);
    std::string folder = s.folder();
    bool wanted = s.getInt(keys::kOptGhostOff) != 1 && !folder.empty() && (mode == 1 || mode == 2);
    if (wanted) {
        std::string file =
            ghostFile(folder, mode, s.getInt(mode == 1 ? keys::kLevel : keys::kInnerLevel));
        std::string bytes, problem;
        // No file is the usual case before a first best run: no ghost, nothing to say.
        if (readWholeFile(file, bytes) && !GhostPath::decode(bytes, path_, problem)) {
            auto why = keepDamagedCopy(file);
            logLine("Ghost file " + safeQuote(file) + " " + problem +
                    (why ? " and could not be kept aside (" + *why + ")" : "; it is kept aside") +
                    "; no ghost flies");
        }
    }
    // GhostPath::at asserts that the path is not empty, so place() must not run before this test.
    if (path_.empty()) {
        object().setActive(false);
        return;
    }
    place();
}

void GhostGlider::onFrame() {
    clock_ += engine().deltaTime();
    place();
    // Switched off from the pause screen's options: its meshes hide for the rest of the run.
    bool visible = engine().settings().getInt(keys::kOptGhostOff) != 1;
    // The children are switched, not this object: the clock keeps counting while they are hidden,
    // and a ghost switched back on appears where the run's time puts it.
    for (SceneObject* part : object().children())
        if (part->activeSelf() != visible) part->setActive(visible);
}

bool GhostGlider::shown() const {
    for (const SceneObject* part : object().children())
        if (part->activeSelf()) return true;
    return false;
}

void GhostGlider::place() {
    GhostPose pose = path_.at(clock_);
    object().setPosition(pose.position);
    object().setRotation(pose.rotation);
}

}  // namespace updraft
