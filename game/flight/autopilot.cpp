#include "game/flight/autopilot.h"

#include <cmath>

#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"
#include "game/flight/flight_script.h"
#include "game/flight/guide_goal.h"

namespace updraft {

namespace {

// The player-like autopilot turns more gently than the plain one: it sees its heading a
// reaction time late. Through rings it steers more crisply and leads each turn by letting go
// early, since the bank carries the nose on; on the long coin lines and the final glide gentle
// corrections serve better.
constexpr float kPlayerTurnDegrees = 50;
constexpr float kPlayerRingTurnDegrees = 20;
constexpr float kPlayerRingLeadSeconds = 1.0f;
// Along a coin line a person eases the nose before it reaches the slope wanted, since it swings
// on: without that the glide bobs up and down across the coins.
constexpr float kPlayerPitchLeadSeconds = 0.3f;
// A steering axis the thumb leaves at the stick's centre, as too small to bother with; and the
// share of a wanted axis it drags for: the stick gives its tilt at once, where a key gives
// less than is wanted while it ramps, and the corrections above are weighed for keys.
constexpr float kThumbRestAxis = 0.05f;
constexpr float kThumbGain = 0.6f;

float wrap180(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

float headingOf(Vec3 v) {
    return std::atan2(v.x, v.z) * kRadToDeg;
}

FlightScript* findGlider(Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        if (auto* f = o->getComponent<FlightScript>()) return f;
    }
    return nullptr;
}

}  // namespace

bool Autopilot::findGoal(Engine& engine, const SceneObject& glider, Goal& goal) {
    Settings& s = engine.settings();
    Vec3 pos = glider.position();
    int mode = s.getInt(keys::kMode);
    if (mode == 2) {
        SceneObject* controller = engine.findByName("RingController");
        Ring* ring = controller ? controller->getComponent<Ring>() : nullptr;
        int course = s.getInt(keys::kInnerLevel);
        if (ring && (course == 1 || course == 2)) {
            const auto& rings = course == 1 ? ring->RingObj1 : ring->RingObj;
            int i = Ring::index;
            SceneObject* current = i < static_cast<int>(rings.size()) ? rings[i].get() : nullptr;
            if (current && current->activeInHierarchy()) {
                Vec3 axis = current->forward();
                if (current->handle() != lastRing_) {
                    // Cross the ring in the way that leads on from where we are.
                    Vec3 from = i > 0 && rings[i - 1].get() ? rings[i - 1].get()->position() : pos;
                    if (dot(axis, current->position() - from) < 0) axis = -axis;
                    lastRing_ = current->handle();
                    lastRingAxis_ = axis;
                    recovering_ = false;
                }
                goal.point = current->position();
                goal.passAxis = lastRingAxis_;
                return true;
            }
        }
    } else if (mode == 1) {
        int level = s.getInt(keys::kLevel);
        if (level >= 1 && level <= 3 && Collider1::coins < FlightScript::coinsNeeded(level) + 4) {
            SceneObject* group = engine.findByTag("coins" + std::to_string(level));
            Vec3 forward = glider.forward();
            if (group) {
                for (SceneObject* coin : group->children()) {
                    if (coin->isDestroying() || !coin->activeInHierarchy()) continue;
                    Vec3 to = coin->position() - pos;
                    Vec3 flat{to.x, 0, to.z};
                    if (dot(flat, Vec3{forward.x, 0, forward.z}) < 4) continue;  // behind: missed
                    goal.point = coin->position();
                    return true;
                }
            }
        }
    }
    SceneObject* target = mode == 1
                              ? engine.findByName("Target" + std::to_string(s.getInt(keys::kLevel)))
                              : engine.findByTag("target");
    if (!target) return false;
    goal.point = target->position();
    goal.landing = true;
    return true;
}

bool Autopilot::guideGoal(Engine& engine, const SceneObject& glider, Goal& goal) {
    std::optional<GuideGoal> next = nextGuideGoal(engine);
    if (!next) return false;
    goal.point = next->point;
    goal.landing = next->landing;
    if (!next->landing) recovering_ = false;  // the guide leads round a missed ring
    // On the way in to a ring the guide leads along its line; only the last stretch, lined up,
    // goes by the ring's own facing, once it has been on screen.
    SceneObject* ring = nullptr;
    if (engine.settings().getInt(keys::kMode) == 2 && !next->landing && !next->approach)
        ring = next->object.get();
    if (!ring) {
        if (!next->landing) seenRing_ = {};
        return true;
    }
    if (seenRing_ != ring->handle()) {
        // Its middle on screen, or its lower rim while the middle is still behind the HUD.
        const FrameInput& in = engine.input();
        bool seen = false;
        for (Vec3 point : {ring->position(), ring->position() - Vec3::up() * 6.0f}) {
            std::optional<CanvasPoint> p =
                projectToCanvas(engine, point, in.screenWidth, in.screenHeight);
            seen = seen || (p && visibleOnCanvas(*p));
        }
        if (!seen) return true;
        Vec3 axis = ring->forward();
        if (dot(axis, ring->position() - glider.position()) < 0) axis = -axis;
        lastRingAxis_ = axis;
        seenRing_ = ring->handle();
    }
    goal.passAxis = lastRingAxis_;
    return true;
}

void Autopilot::react(Engine& engine, float h, float v) {
    double now = engine.time();
    if (engine.deltaTime() > 0) decisions_.push_back({now, h, v});
    while (!decisions_.empty() && decisions_.front().time <= now - kReactionSeconds + 1e-6) {
        acting_ = decisions_.front();
        decisions_.pop_front();
    }
}

Vec3 Autopilot::thumbTilt(Engine& engine, const FlightScript& flight, float h, float v) {
    react(engine, h, v);
    // The stick tilts the phone in proportion: the drag that gives the wanted tilt, eased
    // toward as a thumb moves.
    constexpr float kDegrees = 180.0f / 3.14159265f;
    // A thumb lets small corrections be, as a key held within a band of the tilt does.
    auto drag = [](float axis, float fullTilt) {
        if (std::abs(axis) < kThumbRestAxis) return 0.0f;
        float g = clamp(axis * kThumbGain * fullTilt, -1.0f, 1.0f);
        return clamp(std::asin(g) * kDegrees / VirtualPhone::kMaxTiltDegrees, -1.0f, 1.0f);
    };
    float k = 1.0f - std::exp(-engine.deltaTime() / kThumbEaseSeconds);
    if (engine.deltaTime() > 0) {
        thumbTurn_ += (drag(acting_.h, flight.tiltForFullTurn()) - thumbTurn_) * k;
        thumbPitch_ += (drag(acting_.v, flight.tiltForFullPitch()) - thumbPitch_) * k;
    }
    return engine.input().accelerometer;
}

Vec3 Autopilot::keyTilt(Engine& engine, const FlightScript& flight, float h, float v) {
    float dt = engine.deltaTime();
    react(engine, h, v);
    // Press toward the wanted axis while the tilt is short of it, let go once it is there;
    // how close is close enough differs from press to press, as a hand's does.
    Vec3 level{0, 0, -1};
    Vec3 held = phone_.reading() - level;
    auto key = [&](float& pressed, float& band, float want, float tilted) {
        float k = want - tilted > band ? 1.0f : want - tilted < -band ? -1.0f : 0.0f;
        if (k != pressed) band = engine.random().range(0.03f, 0.09f);
        pressed = k;
    };
    key(keyH_, bandH_, acting_.h, held.x / flight.tiltForFullTurn());
    key(keyV_, bandV_, acting_.v, held.y / flight.tiltForFullPitch());
    phone_.update(keyH_, keyV_, dt);
    return flight.neutralTilt() + (phone_.reading() - level);
}

Vec3 Autopilot::tilt(Engine& engine) {
    // The glider of the last frame, while it lives; a new scene's glider is looked up once.
    FlightScript* flight = nullptr;
    if (SceneObject* known = lastGlider_.get();
        known && !known->isDestroying() && known->activeInHierarchy())
        flight = known->getComponent<FlightScript>();
    if (!flight) flight = findGlider(engine);
    if (!flight) return {};
    Vec3 neutral = flight->neutralTilt();
    SceneObject& glider = flight->object();
    if (flight->gliderBroken || Ring::isGO || Ring::isRO) return neutral;

    Vec3 pos = glider.position();
    Vec3 track = glider.forward();
    if (glider.handle() == lastGlider_ && engine.deltaTime() > 0) {
        Vec3 moved = pos - lastPosition_;
        if (length(Vec3{moved.x, 0, moved.z}) > 1e-4f) track = moved;
    }
    if (playerLike_ && engine.deltaTime() > 0) {
        // The rate the view swings round at, as a person feels it: smoothed over a few frames.
        float dt = engine.deltaTime();
        float turned =
            glider.handle() == lastGlider_ ? wrap180(headingOf(track) - lastHeading_) : 0;
        float k = 1.0f - std::exp(-dt / 0.15f);
        turnRate_ += (turned / dt - turnRate_) * k;
    }
    lastHeading_ = headingOf(track);
    lastGlider_ = glider.handle();
    lastPosition_ = pos;

    Goal goal;
    if (!(playerLike_ ? guideGoal(engine, glider, goal) : findGoal(engine, glider, goal)))
        return !playerLike_ ? neutral
               : thumb_     ? thumbTilt(engine, *flight, 0, 0)
                            : keyTilt(engine, *flight, 0, 0);
    if (goal.landing && !landing_) {
        // Go straight in when the pad lies ahead within a glide we can fly; otherwise fly a
        // circuit first and come back along the way we were flying.
        Vec3 from = pos - goal.point;
        Vec3 flatFrom{from.x, 0, from.z};
        Vec3 heading = normalize(Vec3{track.x, 0, track.z});
        float ahead = -dot(flatFrom, heading);
        float off = length(flatFrom + heading * ahead);
        float slope = from.y / std::max(ahead, 1.0f);
        bool direct = ahead > 15 && off < 0.4f * ahead && from.y > 0.5f && slope < 0.45f;
        landingAxis_ = direct ? normalize(-flatFrom) : heading;
        recovering_ = !direct;
    }
    landing_ = goal.landing;
    if (goal.landing) {
        goal.passAxis = landingAxis_;
        // Aim below the pad's top so the glide ends on it, not above it.
        goal.point.y -= 0.3f;
    }

    // Follow the line through the goal along its axis: aim a little ahead of our own place
    // on it, so we close in on the line before we get there.
    Vec3 aim = goal.point;
    if (dot(goal.passAxis, goal.passAxis) > 0) {
        Vec3 axis = goal.passAxis;
        float t = dot(pos - goal.point, axis);  // negative before the goal
        Vec3 lateral = (pos - goal.point) - axis * t;
        if (recovering_ && t < -(goal.landing ? 90 : 45)) recovering_ = false;
        if (!recovering_ && t > 2 && !(playerLike_ && !goal.landing))
            recovering_ = true;  // past it and still there: missed
        if (recovering_) {
            // Swing wide and come back to the start of the line, holding height.
            Vec3 flatSide{lateral.x, 0, lateral.z};
            Vec3 side = length(flatSide) > 0.1f ? normalize(flatSide) : cross(Vec3::up(), axis);
            aim = goal.point - axis * (goal.landing ? 100.0f : 60.0f) + side * 25;
            if (goal.landing) aim.y = goal.point.y + 12;
        } else {
            float lead = clamp(-t * 0.5f, 6, 25);
            aim = goal.point + axis * (t + lead);
            // A landing comes down a 6 degree slope that ends on the pad.
            if (goal.landing) aim.y = goal.point.y + std::max(0.0f, -(t + lead)) * 0.105f;
        }
    } else {
        recovering_ = false;
    }
    Vec3 to = aim - pos;
    float flat = length(Vec3{to.x, 0, to.z});

    // Turn: steer the track over the ground (it includes any side wind) toward the aim
    // point, gently: hard turns bank the glider and cost height.
    float error = wrap180(headingOf(to) - headingOf(track));
    bool rings = engine.settings().getInt(keys::kMode) == 2 && !goal.landing;
    if (playerLike_ && rings) error = wrap180(error - turnRate_ * kPlayerRingLeadSeconds);
    float turnDegrees = !playerLike_ ? 30.0f : rings ? kPlayerRingTurnDegrees : kPlayerTurnDegrees;
    float h = clamp(error / turnDegrees, -1.0f, 1.0f);

    // Pitch (positive lowers the nose): fly the path angle to the aim point, and bleed speed
    // before it gets too fast to land. Pulling past -0.3 builds pressure: do it only while
    // gentle flying has left the pressure well below zero, and stop with a margin.
    float wantedPath = clamp(std::atan2(to.y, std::max(flat, 1.0f)) * kRadToDeg, -35, 25);
    Vec3 f = glider.forward();
    float pitch = std::asin(clamp(f.y, -1, 1)) * kRadToDeg;  // nose up positive
    if (playerLike_ && engine.deltaTime() > 0) {
        float k = 1.0f - std::exp(-engine.deltaTime() / 0.15f);
        pitchRate_ += ((pitch - lastPitch_) / engine.deltaTime() - pitchRate_) * k;
    }
    lastPitch_ = pitch;
    if (playerLike_ && !rings) pitch += pitchRate_ * kPlayerPitchLeadSeconds;
    float hardest = flight->upDur < -0.05f ? -1.0f : -0.28f;
    float v = clamp((pitch - wantedPath) / 12.0f, hardest, 1.0f);
    if (flight->moveSpeed > 80 && v > -0.05f) v = -0.05f;
    // A key's tilt is all or a ramp: a player pulls up with a clear tap to bleed speed.
    if (playerLike_ && flight->moveSpeed > 80 && v > -0.15f) v = -0.15f;
    if (v == 0) v = 0.001f;  // the exactly-level branch slowly drifts the speed; keep out of it

    if (playerLike_ && thumb_) return thumbTilt(engine, *flight, h, v);
    if (playerLike_) return keyTilt(engine, *flight, h, v);
    return neutral + Vec3{h * flight->tiltForFullTurn(), v * flight->tiltForFullPitch(), 0};
}

}  // namespace updraft
