#pragma once
// The autopilot flies through the tilt input alone: each frame it looks at where the current
// ring, the next coin or the landing target is and gives the accelerometer reading that steers
// the glider there. It reads the scene and never touches the glider's body or the run counters.
//
// Player-like, it flies as a person at the desktop would: it knows only what the guide shows
// (the next thing to fly to, game/flight/guide_goal.h) and, of a ring, its facing only while
// the ring is on screen; it acts on what it saw a reaction time ago; and it steers by pressing
// and releasing keys, whose tilt ramps through the virtual phone as the desktop's keys do.
#include <deque>

#include "engine/core/engine.h"
#include "engine/platform/virtual_phone.h"

namespace updraft {

class FlightScript;

class Autopilot {
public:
    static constexpr float kReactionSeconds = 0.25f;  // player-like: seeing to acting

    // The tilt, in g, to hold for the coming frame.
    Vec3 tilt(Engine& engine);
    // Flies player-like from now on (or as the plain autopilot again).
    void setPlayerLike(bool on) { playerLike_ = on; }
    bool playerLike() const { return playerLike_; }
    // Player-like, steers by the touch stick as a thumb would instead of by keys: `tilt` then
    // leaves the reading alone and `thumbDrag` says where to drag.
    static constexpr float kThumbEaseSeconds = 0.15f;  // a thumb's drag toward where it means
    void setThumb(bool on) { thumb_ = on; }
    bool thumb() const { return thumb_; }
    // The thumb's drag from where it went down as the stick's axes (each -1..1, right and up
    // positive), valid after `tilt`.
    float thumbTurn() const { return thumbTurn_; }
    float thumbPitch() const { return thumbPitch_; }

private:
    struct Goal {
        Vec3 point;     // where to fly
        Vec3 passAxis;  // for a ring: the direction to cross it in; zero otherwise
        bool landing = false;
    };
    bool findGoal(Engine& engine, const SceneObject& glider, Goal& goal);
    // The player-like sight: the guide's goal, and a ring's facing while it is on screen.
    bool guideGoal(Engine& engine, const SceneObject& glider, Goal& goal);
    // Keys held toward the steering axes (h, v) decided a reaction time ago, as a tilt in g.
    Vec3 keyTilt(Engine& engine, const FlightScript& flight, float h, float v);
    // The same decisions as a thumb's drag on the touch stick; the reading left alone.
    Vec3 thumbTilt(Engine& engine, const FlightScript& flight, float h, float v);
    // The decision a reaction time old, after taking in (h, v) seen now.
    void react(Engine& engine, float h, float v);

    Vec3 lastPosition_;
    ObjectHandle lastGlider_;
    ObjectHandle lastRing_;
    Vec3 lastRingAxis_;
    bool recovering_ = false;  // the ring or pad was missed: going round for another try
    bool landing_ = false;
    Vec3 landingAxis_;

    bool playerLike_ = false;
    struct Decision {
        double time;  // game seconds when it was seen
        float h, v;   // the steering axes wanted
    };
    std::deque<Decision> decisions_;  // the last reaction time's
    Decision acting_{0, 0, 0};        // what the keys act on now
    VirtualPhone phone_;
    bool thumb_ = false;
    float thumbTurn_ = 0, thumbPitch_ = 0;
    float keyH_ = 0, keyV_ = 0;           // keys held: -1, 0, 1
    float bandH_ = 0.06f, bandV_ = 0.06f;  // how far off the wanted axis a key is pressed
    ObjectHandle seenRing_;       // the ring whose facing was seen
    float lastHeading_ = 0;       // degrees, of the track last frame
    float turnRate_ = 0;          // degrees a second, smoothed
    float lastPitch_ = 0;         // degrees, nose up, last frame
    float pitchRate_ = 0;         // degrees a second, smoothed
};

}  // namespace updraft
