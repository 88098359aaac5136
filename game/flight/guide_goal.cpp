#include "game/flight/guide_goal.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/render/render_components.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"
#include "game/flight/flight_script.h"

namespace updraft {
namespace {

// The HUD's panels end at canvas y 86: a thing drawn above that line is hidden behind them.
constexpr float kHudBottom = 90;

// The stage's next coin along its trail: the first one left, in the trail's order, that is not
// behind the glider nor higher above it than a glide can climb; the nearest one within reach
// once all those lie behind; the nearest of all when none is in reach.
SceneObject* nextCoin(const Engine& engine, const SceneObject& glider, int level) {
    SceneObject* group = engine.findByTag("coins" + std::to_string(level));
    if (!group) return nullptr;
    Vec3 pos = glider.position();
    Vec3 forward = glider.forward();
    Vec3 heading{forward.x, 0, forward.z};
    if (length(heading) < 1e-4f) heading = Vec3::forward();
    SceneObject* nearest[2] = {nullptr, nullptr};  // within reach, and of all
    float nearestDistance[2] = {std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::max()};
    for (SceneObject* coin : group->children()) {
        if (coin->isDestroying() || !coin->activeInHierarchy()) continue;
        Vec3 to = coin->position() - pos;
        Vec3 flat{to.x, 0, to.z};
        // The glider climbs about one unit in ten at best, and only for a while.
        float away = length(flat);
        bool reachable = to.y < 2 + 0.08f * away;
        // Ahead, and not so close aside that only a circle inside the glider's turn would
        // reach it.
        float along = dot(flat, normalize(heading));
        if (reachable && along >= 4 && (away > 40 || along > 0.7f * away)) return coin;
        float d = length(to);
        for (int i = reachable ? 0 : 1; i < 2; ++i)
            if (d < nearestDistance[i]) nearestDistance[i] = d, nearest[i] = coin;
    }
    return nearest[0] ? nearest[0] : nearest[1];
}

}  // namespace

RingWayIn ringWayIn(Vec3 ring, Vec3 facing, Vec3 from, Vec3 position, Vec3 forward) {
    constexpr float kLead = 15;     // how far along the line ahead of the glider's place on it
    constexpr float kNear = 15;     // closer in front than this, a line not yet met is too late
    constexpr float kWide = 50;     // going round: this far in front of the ring...
    constexpr float kAside = 20;    // ...and this far out on the glider's side
    constexpr float kEarly = 2.5f;  // this close, lined up in the middle, the pass is sure
    Vec3 axis = facing;
    if (dot(axis, ring - from) < 0) axis = -axis;
    Vec3 rel = position - ring;
    float t = dot(rel, axis);  // negative in front of the ring
    Vec3 lateral = rel - axis * t;
    Vec3 flatLateral{lateral.x, 0, lateral.z};
    float off = length(flatLateral);  // aside; below or above is `lateral.y`
    Vec3 heading{forward.x, 0, forward.z}, flatAxis{axis.x, 0, axis.z};
    bool along = length(heading) > 1e-3f && length(flatAxis) > 1e-3f &&
                 dot(normalize(heading), normalize(flatAxis)) > 0.64f;  // within 50 degrees
    RingWayIn way{ring, false, false};
    // Lined up: in front, heading through, within a cone that narrows to the ring's opening.
    if (t < -1 && along && off < std::max(5.0f, -0.6f * t) &&
        std::abs(lateral.y) < std::max(4.0f, -0.5f * t)) {
        way.through = t > -kEarly && off < 3 && std::abs(lateral.y) < 3;
        return way;
    }
    way.approach = true;
    if (t < -kNear) {
        // Onto the line twice the offset further on, or, outside the cone, its last stretch.
        way.point = ring + axis * std::min(t + std::max(kLead, 2.0f * off), -8.0f);
    } else {
        Vec3 side = off > 0.1f ? flatLateral / off : normalize(cross(Vec3::up(), axis));
        way.point = ring - axis * kWide + side * kAside;
    }
    return way;
}

std::optional<GuideGoal> nextGuideGoal(Engine& engine) {
    SceneObject* glider = engine.findByTag("glider");
    if (!glider) return std::nullopt;
    Settings& s = engine.settings();
    int mode = s.getInt(keys::kMode);
    SceneObject* target = nullptr;
    if (mode == 2) {
        SceneObject* controller = engine.findByName("RingController");
        const Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
        int course = s.getInt(keys::kInnerLevel);
        if (ring && (course == 1 || course == 2)) {
            const auto& rings = course == 1 ? ring->RingObj1 : ring->RingObj;
            int i = Ring::index;
            if (i >= 0 && i < static_cast<int>(rings.size())) {
                SceneObject* current = rings[i].get();
                if (current && current->activeInHierarchy()) {
                    // The way on from the ring before, or from the glider for the first.
                    const SceneObject* before = i > 0 ? rings[i - 1].get() : nullptr;
                    Vec3 pos = glider->position();
                    RingWayIn way =
                        ringWayIn(current->position(), current->forward(),
                                  before ? before->position() : pos, pos, glider->forward());
                    // Sure to pass: the turn for the next ring starts now, not once through.
                    const SceneObject* next =
                        i + 1 < static_cast<int>(rings.size()) ? rings[i + 1].get() : nullptr;
                    if (way.through && next) {
                        RingWayIn then = ringWayIn(next->position(), next->forward(),
                                                   current->position(), pos, glider->forward());
                        return GuideGoal{then.point, false, true, true, next->handle(), true};
                    }
                    return GuideGoal{way.point, false, way.approach, false, current->handle(),
                                     true};
                }
            }
        }
        target = engine.findByTag("target");
    } else if (mode == 1) {
        int level = s.getInt(keys::kLevel);
        if (level < 1 || level > 3) return std::nullopt;
        if (Collider1::coins < FlightScript::coinsNeeded(level))
            if (SceneObject* coin = nextCoin(engine, *glider, level))
                return GuideGoal{coin->position(), false, false, false, coin->handle()};
        target = engine.findByName("Target" + std::to_string(level));
    }
    if (!target || !target->activeInHierarchy()) return std::nullopt;
    return GuideGoal{target->position(), true, false, false, target->handle()};
}

namespace {

// The first active camera of the scene, or nothing.
const SceneObject* drawingCamera(const Engine& engine) {
    for (const auto& o : engine.objects())
        if (!o->isDestroying() && o->activeInHierarchy() && o->getComponent<Camera>())
            return o.get();
    return nullptr;
}

CanvasPoint projectThrough(const SceneObject& cameraObject, Vec3 point, int screenWidth,
                           int screenHeight) {
    const Camera& camera = *cameraObject.getComponent<Camera>();
    Vec3 d = point - cameraObject.position();
    float x = dot(d, cameraObject.right()), y = dot(d, cameraObject.up()),
          z = dot(d, cameraObject.forward());
    float f = 1.0f / std::tan(camera.fieldOfView * kDegToRad / 2);
    float aspect = static_cast<float>(std::max(screenWidth, 1)) / std::max(screenHeight, 1);
    CanvasPoint p;
    p.inFront = z > camera.nearPlane;
    float depth = std::max(std::abs(z), 1e-3f);
    float nx = x / depth * f / aspect, ny = y / depth * f;
    // Behind the camera: off the side it lies on, the way to turn.
    if (!p.inFront) nx = x >= 0 ? std::max(nx, 2.0f) : std::min(nx, -2.0f);
    p.x = (nx + 1) * 0.5f * 1280;
    p.y = (1 - ny) * 0.5f * 800;
    return p;
}

}  // namespace

std::optional<CanvasPoint> projectToCanvas(const Engine& engine, Vec3 point, int screenWidth,
                                           int screenHeight) {
    const SceneObject* camera = drawingCamera(engine);
    if (!camera) return std::nullopt;
    return projectThrough(*camera, point, screenWidth, screenHeight);
}

bool visibleOnCanvas(const CanvasPoint& p) {
    return p.inFront && p.x >= 0 && p.x <= 1280 && p.y >= kHudBottom && p.y <= 800;
}

float goalShareSeen(const Engine& engine, const GuideGoal& goal, int screenWidth,
                    int screenHeight) {
    const SceneObject* camera = drawingCamera(engine);
    if (!camera) return 0;
    auto seen = [&](Vec3 point) {
        return visibleOnCanvas(projectThrough(*camera, point, screenWidth, screenHeight));
    };
    const SceneObject* object = goal.object.get();
    const MeshRenderer* look = object ? object->getComponent<MeshRenderer>() : nullptr;
    if (!look || look->mesh != "torus") return seen(goal.point) ? 1.0f : 0.0f;
    // A ring whose middle is on screen can still be mostly above it or under the HUD.
    constexpr int kRimPoints = 48;
    Vec3 scale = object->lossyScale();
    float radius = look->radius * std::max(std::abs(scale.x), std::abs(scale.y));
    Vec3 centre = object->position(), right = object->right(), up = object->up();
    int count = 0;
    for (int i = 0; i < kRimPoints; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kRimPoints;
        if (seen(centre + right * (radius * std::cos(a)) + up * (radius * std::sin(a)))) ++count;
    }
    return static_cast<float>(count) / kRimPoints;
}

}  // namespace updraft
