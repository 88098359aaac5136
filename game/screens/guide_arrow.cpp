#include "game/screens/guide_arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "game/course/option_keys.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/flight_script.h"
#include "game/flight/guide_goal.h"
#include "game/screens/number_text.h"

namespace updraft {
namespace {

constexpr int kArrowSteps = 16;

// Nearer a ring than this (metres), lined up, the arrow says so instead of the distance.
constexpr float kLinedUpNear = 25;

// The pause button's corner at the top left, which the arrow keeps clear of.
constexpr Rect kPauseCorner{0, 100, 140, 110};

// Whether the level's run is in play: not paused, not over, no ad pending.
bool inPlay(Engine& e) {
    if (e.settings().getInt(keys::kIsAdsWait) == 1 || Ring::isGO || Ring::isRO) return false;
    SceneObject* controller = e.findByName("RingController");
    const Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
    return ring && !ring->isGP;
}

}  // namespace

void GuideArrow::describe(TypeBuilder<GuideArrow>& t) {
    t.field("arrowStem", &GuideArrow::arrowStem)
        .field("arrowSize", &GuideArrow::arrowSize)
        .field("bounds", &GuideArrow::bounds)
        .field("distanceText", &GuideArrow::distanceText);
}

void GuideArrow::onGui(Gui& gui) {
    Engine& e = engine();
    if (!gui.isRepaint() || e.settings().getInt(keys::kOptGuideOff) == 1 || !inPlay(e)) return;
    // A broken glider has nowhere left to go.
    if (SceneObject* glider = e.findByTag("glider"))
        if (const FlightScript* f = glider->getComponent<FlightScript>(); f && f->gliderBroken)
            return;
    std::optional<GuideGoal> goal = nextGuideGoal(e);
    if (!goal) return;
    std::optional<CanvasPoint> p =
        projectToCanvas(e, goal->point, gui.screenWidth(), gui.screenHeight());
    if (!p) return;
    // A ring's way in is a place in the air, not a thing the player sees: marked on screen too.
    // Anything else shows until well over half of it is in sight (a margin, so the arrow is
    // there before the ring is half gone, not a frame after).
    if (!goal->approach &&
        goalShareSeen(e, *goal, gui.screenWidth(), gui.screenHeight()) >= 0.6f)
        return;

    // From the canvas centre toward the point, out to the edge of the bounds.
    float cx = bounds.x + bounds.w / 2, cy = bounds.y + bounds.h / 2;
    float dx = p->x - cx, dy = p->y - cy;
    if (std::abs(dx) < 1e-3f && std::abs(dy) < 1e-3f) dy = -1;
    float sx = std::abs(dx) > 1e-6f ? (bounds.w / 2) / std::abs(dx) : 1e9f;
    float sy = std::abs(dy) > 1e-6f ? (bounds.h / 2) / std::abs(dy) : 1e9f;
    float s = std::min({sx, sy, 1.0f});
    float ax = cx + dx * s, ay = cy + dy * s;
    if (kPauseCorner.contains(ax, ay)) ay = kPauseCorner.y + kPauseCorner.h;

    float degrees = std::atan2(dx, -dy) * kRadToDeg;  // 0 up, clockwise
    int step = static_cast<int>(std::lround(degrees / (360.0f / kArrowSteps)));
    step = ((step % kArrowSteps) + kArrowSteps) % kArrowSteps;
    picture = arrowStem;
    picture += static_cast<char>('0' + step / 10);
    picture += static_cast<char>('0' + step % 10);
    picture += ".png";

    gui.setCanvasTransform();
    float half = arrowSize / 2;
    gui.drawTexture({ax - half, ay - half, arrowSize, arrowSize}, picture);
    if (SceneObject* glider = e.findByTag("glider")) {
        // In steps of 5 m (10 m from 100 m on): a figure that changes every frame is a new
        // text to draw every frame, and reads no better.
        float d = distance(glider->position(), goal->point);
        float step = d < 100 ? 5.0f : 10.0f;
        if (goal->turn) {
            text = "turn";
        } else if (goal->ring && !goal->approach && d < kLinedUpNear) {
            // Close in, the ring leaves the picture at its top: what counts now is that the
            // glider is lined up (otherwise the arrow points to the way in or round).
            text = "lined up";
        } else {
            text = fixedText(std::round(d / step) * step, 0);
            text += " m";
        }
        // Under the arrow, or above it at the bottom edge.
        float ly = ay + half + 30 <= 800 ? ay + half - 4 : ay - half - 26;
        gui.label({ax - 70, ly, 140, 30}, text, distanceText);
    }
}

}  // namespace updraft
