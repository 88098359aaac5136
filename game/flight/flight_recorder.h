#pragma once
// Records a run of a level scene: the player's glider's path, sampled on the run's clock (game
// seconds since the scene started, as the course manager counts them), and, once
// the run is over (round over or game over), one record in the flight history. A run that
// beats the score of its level's ghost leaves its path as the new ghost.
#include "engine/core/component.h"
#include "game/flight/ghost_path.h"

namespace updraft {

class FlightRecorder : public Component {
public:
    static void describe(TypeBuilder<FlightRecorder>& t);
    void onStart() override;
    void onFrame() override;

    // The path flown so far.
    const GhostPath& path() const { return path_; }

private:
    void finish();

    ObjectHandle glider_;
    GhostPath path_;
    float clock = 0;      // the run's clock
    float lastClock = 0;  // at the previous frame, with the glider's pose then
    GhostPose lastPose;
    int mode = 0;   // as the run started
    int level = 0;  // landing stage or ring course
    int ringIn = 0;
    int windF = 0;
    bool finished = false;  // the run's record is written
};

}  // namespace updraft
