#pragma once
// Records a run of a level scene: the player's glider's path, sampled on game time, and, once
// the run is over (round over or game over), one record in the flight history. A run that
// beats the score of its level's ghost leaves its path as the new ghost.
#include "engine/core/component.h"
#include "game/flight/ghost_path.h"

namespace updraft {

class FlightRecorder : public Component {
public:
    static void describe(TypeBuilder<FlightRecorder>& t);
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;

    // The path flown so far.
    const GhostPath& path() const { return path_; }

private:
    void finish();

    ObjectHandle glider_;
    GhostPath path_;
    int steps_ = 0;  // physics steps since the scene started
    int mode = 0;    // as the run started
    int level = 0;   // landing stage or ring course
    int ringIn = 0;
    int windF = 0;
    bool finished = false;  // the run's record is written
};

}  // namespace updraft
