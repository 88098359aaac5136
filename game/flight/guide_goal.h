#pragma once
// What the player should fly to next, and where it lies on the screen: the current ring of the
// ring course (or, until the glider is lined up in front of it, the way in to it), the target
// once the rings are done; in the landing mode the nearest coin left until the stage has its
// coins, then the stage's target. The guide arrow and the player-like autopilot both see the
// course through this alone.
#include <optional>

#include "engine/core/engine.h"

namespace updraft {

struct GuideGoal {
    Vec3 point;             // where to fly now: the ring, coin or target, or a ring's way in
    bool landing = false;   // the target: only landing is left
    bool approach = false;  // `point` is on the line in front of the ring, not the ring itself
    bool turn = false;      // about to pass the ring: `point` is already the next one's way in
    ObjectHandle object;    // the ring, coin or target itself
    bool ring = false;      // `object` is a ring of the course
};

// The way in to a ring at `ring` facing `facing` (passed along it or against it, whichever
// leads on from `from`), for a glider at `position` heading along `forward`.
struct RingWayIn {
    Vec3 point;             // where to fly now
    bool approach = false;  // `point` is on the ring's line in front of it, or a way round
    bool through = false;   // lined up in the middle and close: the pass is sure
};
RingWayIn ringWayIn(Vec3 ring, Vec3 facing, Vec3 from, Vec3 position, Vec3 forward);

// The next thing to fly to, or nothing (no glider, no course, an unknown mode).
std::optional<GuideGoal> nextGuideGoal(Engine& engine);

// A world point as the drawing camera shows it, in reference-canvas units (1280 x 800).
struct CanvasPoint {
    float x = 0, y = 0;
    bool inFront = false;  // in front of the camera; if not, x lies off the canvas on its side
};

// Projects `point` through the first active camera onto the canvas of a screen of the given
// pixel size; nothing when the scene has no camera.
std::optional<CanvasPoint> projectToCanvas(const Engine& engine, Vec3 point, int screenWidth,
                                           int screenHeight);

// Whether the canvas point is where the player sees it: in front, inside the canvas and below
// the HUD's row of panels.
bool visibleOnCanvas(const CanvasPoint& p);

// The share of the goal the player sees, from 0 to 1: of a ring (an object drawn as a torus),
// the part of its rim that is visibleOnCanvas; of anything else, 1 or 0 as its point is or is
// not. 0 when the scene has no camera.
float goalShareSeen(const Engine& engine, const GuideGoal& goal, int screenWidth,
                    int screenHeight);

}  // namespace updraft
