#pragma once
// The ghost of the level's best run: a translucent glider (this object and its children's
// meshes, no body, no collider) that flies the recorded path in step with the run's clock, so
// it stops when the game pauses. It never touches physics, triggers or scores. Without a
// ghost file, with a damaged one or with the option "opt.ghostOff" at the start, the object
// stays inactive; the option switched on during the run hides its meshes from then on.
#include "engine/core/component.h"
#include "game/flight/ghost_path.h"

namespace updraft {

class GhostGlider : public Component {
public:
    static void describe(TypeBuilder<GhostGlider>& t);
    void onStart() override;
    void onFrame() override;

    // Whether a recorded path flies in this run.
    bool flying() const { return !path_.empty(); }
    // Whether it can be seen: flying, and not switched off since the run started.
    bool shown() const;
    const GhostPath& path() const { return path_; }
    // Game seconds since the scene started, as the course manager counts them.
    float clock() const { return clock_; }

private:
    void place();

    GhostPath path_;
    float clock_ = 0;
};

}  // namespace updraft
