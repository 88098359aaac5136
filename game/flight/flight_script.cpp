/*
 * Flies the glider and decides how its run ends. onFrame turns the phone's tilt into two steering
 * axes and watches the pressure upDur; onPhysicsStep feeds those axes to GetInput, which updates
 * moveSpeed and upDur and pushes and turns the body. Contacts are judged by the other object's
 * name and end in roundOver, runOver or a break. Two latches keep a break from repeating: trigger2
 * guards the decision to break, trigger the splitting off of the wreck. gliderBroken stops the
 * flying from then on.
 */
#include "game/flight/flight_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"
#include "game/flight/haptics.h"
#include "game/flight/name_contains.h"
#include "game/flight/tilt_options.h"

namespace updraft {

void FlightScript::describe(TypeBuilder<FlightScript>& t) {
    t.field("moveSpeed", &FlightScript::moveSpeed)
        .field("rotSpeed", &FlightScript::rotSpeed)
        .field("upDur", &FlightScript::upDur)
        .field("gliderBroken", &FlightScript::gliderBroken)
        .field("applyGravity", &FlightScript::applyGravity)
        .field("wind", &FlightScript::wind)
        .field("textt", &FlightScript::textt)
        .field("smf", &FlightScript::smf)
        .field("CameraObj", &FlightScript::CameraObj)
        .readout("GetAxisH", &FlightScript::GetAxisH)
        .readout("GetAxisV", &FlightScript::GetAxisV)
        .readout("deadZone", &FlightScript::deadZone)
        .readout("sensH", &FlightScript::sensH)
        .readout("sensV", &FlightScript::sensV)
        .readout("zeroAc", &FlightScript::zeroAc)
        .readout("curAc", &FlightScript::curAc)
        .readout("trigger", &FlightScript::trigger)
        .readout("trigger2", &FlightScript::trigger2)
        .readout("level", &FlightScript::level)
        .readout("circleTrig", &FlightScript::circleTrig)
        .message("ApplyGrav", &FlightScript::ApplyGrav)
        .message("smoothStop", &FlightScript::smoothStop);
}

RigidBody* FlightScript::body() const {
    return object().getComponent<RigidBody>();
}

void FlightScript::onStart() {
    Engine& e = engine();
    if (SceneObject* cam = CameraObj.get()) e.send(*cam, "SetTarget", object().handle());
    level = e.settings().getInt(keys::kLevel);
    upDur = 0;
    ResetAxes();
}

// Whatever tilt the phone has now becomes neutral. The smoothed value is cleared too, or the old
// tilt would go on steering until it faded.
void FlightScript::ResetAxes() {
    zeroAc = engine().input().accelerometer;
    curAc = {};
}

void FlightScript::onFrame() {
    Engine& e = engine();
    float dt = e.deltaTime();
    if (e.input().recentreTilt) ResetAxes();
    // The player's options; their defaults are the values the glider was tuned with.
    TiltOptions options = TiltOptions::read(e.settings());
    sensH = sensV = options.sensitivity;
    deadZone = options.deadZone;
    Vec3 target = e.input().accelerometer - zeroAc;
    // Each frame closes dt / smooth of the gap to the target, which damps hand shake. With
    // zeroAc.x at 0.1 and a reading of 0.3, curAc.x moves toward 0.2.
    curAc = lerp(curAc, target, dt / smooth);
    float pitch = options.invertPitch ? -curAc.y : curAc.y;
    GetAxisV = clamp(pitch * sensV, -1.0f, 1.0f);
    GetAxisH = clamp(curAc.x * sensH, -1.0f, 1.0f);
    e.settings().setFloat(keys::kPressure, upDur);
    e.settings().setFloat(keys::kSpeed, moveSpeed);

    // Pressure check; the comparison is made in double precision on purpose, so a
    // single-precision 0.2 counts as above.
    if (static_cast<double>(upDur) > 0.2 && trigger2) {
        // Cleared first so the pressure break happens once; upDur stays above the limit on later
        // frames.
        trigger2 = false;
        gliderBroken = true;
        invoke("smoothStop", 3);
        if (trigger) breakApart();
        logLine("Hhhhhhhhhhhh");
    }
}

void FlightScript::onPhysicsStep() {
    if (gliderBroken) return;
    // Scheduled every step until the first one runs: gravity starts 0.5 s after the first step.
    if (!applyGravity) invoke("ApplyGrav", 0.5f);
    GetInput(wind);
}

void FlightScript::GetInput(int hawa) {
    RigidBody* rb = body();
    if (!rb) return;
    const float dt = kPhysicsStep;
    Settings& s = engine().settings();
    SceneObject& self = object();

    // moveSpeed cancels out, so the pull is 200 downward at any speed: 50 * (2 * 2) and 400 * (2 *
    // 0.25) both give 200. It must not be zero, and the lerps below aim at 500, 1 and 10, which
    // keeps a positive speed positive.
    if (applyGravity) rb->addForce(Vec3::up() * (-moveSpeed) * (2 * (100 / moveSpeed)));

    float v = GetAxisV;
    // The sign of v sets where the speed drifts. From 100 it first gains about 20 a second when v
    // is positive, loses about 99 when negative and about 9 when zero. The dead zone plays no part
    // here, so even a slight tilt counts.
    if (v > 0) {
        moveSpeed = lerp(moveSpeed, 500, 0.05f * dt);
        if (upDur > 0 && s.getInt(keys::kMode) == 1) upDur -= 0.005f;
        if (upDur > 0 && s.getInt(keys::kMode) == 2) upDur -= 0.003f;
    } else if (v < 0) {
        // Both comparisons in double precision: a single-precision -0.3 counts as below -0.3.
        if (static_cast<double>(v) > -0.3) upDur -= 0.0005f;
        moveSpeed = lerp(moveSpeed, 1, dt);
        // Only a steep negative v builds pressure. From zero, passing 0.2 takes about 200 steps in
        // mode 1 and 100 in mode 2.
        if (static_cast<double>(v) < -0.3) {
            if (s.getInt(keys::kMode) == 1) {
                upDur += 0.001f;
            } else if (s.getInt(keys::kMode) == 2) {
                upDur += 0.002f;
            }
        }
    } else {
        // This has no floor, so upDur can go below zero, and steep flight must make that up before
        // it nears the limit.
        upDur -= 0.0002f;
        moveSpeed = lerp(moveSpeed, 10, 0.1f * dt);
    }

    Vec3 F = self.forward();
    Vec3 R = self.right();
    Vec3 L = -R;
    rb->addForce(F * moveSpeed);

    // The side push weakens with speed: 500 at a moveSpeed of 200, 200 at 500.
    if (hawa == 2) {
        logLine("Right");
        rb->addForce(R * (700 - moveSpeed));
    }
    if (hawa == 1) {
        rb->addForce(L * (700 - moveSpeed));
        logLine("Left");
    }

    float h = GetAxisH;
    if (h > deadZone || h < -deadZone) {
        // Roll gets twice the torque of yaw, so the glider banks into its turn.
        rb->addRelativeTorque({0, 0, -2 * rotSpeed * h});
        rb->addRelativeTorque({0, rotSpeed * h, 0});
    }
    if (v > deadZone || v < -deadZone) rb->addRelativeTorque({rotSpeed * v, 0, 0});

    // Pull back toward level flight: keep the heading alone (not renormalised on purpose).
    Quat Q = lookRotation(F, Vec3::up());
    // Dropping x and z removes pitch and roll. The slerp closes 2 * dt of the gap each step, so
    // the glider levels out when the steering torque stops.
    Quat heading{0, Q.y, 0, Q.w};
    self.setRotation(slerp(self.rotation(), heading, 2 * dt));

    // Speed does not build up from step to step: the velocity is set back to 10 along the nose, as
    // it pointed before the levelling turn. moveSpeed acts through the force above.
    rb->setVelocity(F * 10);
}

void FlightScript::onTriggerEnter(SceneObject& other) {
    if (nameContains(other.name(), "Col")) logLine("Ring passed!");
}

// Runs three seconds after a break, leaving time to see the wreck before the game freezes.
void FlightScript::smoothStop() {
    engine().setTimeScale(0);
    Ring::isGO = true;
}

// Call only while trigger is set. The wreck is found as the glider's fourth child and then
// detached, so a second call would not find it there again.
void FlightScript::breakApart() {
    Engine& e = engine();
    haptics::buzz(e, haptics::kCrashMs);
    if (SceneObject* pilot = e.findByTag("Survivor")) pilot->setActive(false);
    SceneObject* glider = e.findByTag("glider");
    SceneObject* wreck = glider ? glider->child(3) : nullptr;
    if (wreck) {
        wreck->setActive(true);
        wreck->setParent(nullptr);  // it keeps its place in the world
    } else {
        logLine("The glider has no break-apart child");
    }
    SceneObject* cam = CameraObj.get();
    if (cam) {
        if (SceneObject* ragdoll = e.findByTag("ragdoll"))
            e.send(*cam, "SetTarget", ragdoll->handle());
        e.send(*cam, "SetDistance", 2.0f);
    }
    trigger = false;
}

void FlightScript::roundOver(RigidBody* rb) {
    logLine("Win!");
    Ring::isRO = true;
    engine().setTimeScale(0);
    if (rb) rb->setKinematic(true);
}

// Ends the run at once, without the delay of a break. The reason kept in GOState is 2 for landing
// too fast, 3 for too few rings and 4 for too few coins.
void FlightScript::runOver(RigidBody* rb, const char* line, int reason, bool kinematic) {
    logLine(line);
    Ring::isGO = true;
    Ring::GOState = reason;
    engine().setTimeScale(0);
    if (kinematic && rb) rb->setKinematic(true);
}

void FlightScript::breakGlider(int reason) {
    trigger2 = false;
    gliderBroken = true;
    Ring::GOState = reason;
    invoke("smoothStop", 3);
    if (trigger) breakApart();
}

void FlightScript::onContactBegin(SceneObject& other) {
    Settings& s = engine().settings();
    RigidBody* rb = body();
    const std::string& name = other.name();

    if (nameContains(name, "circle")) {
        // Stays set for the run: after touching a circle, ordinary contacts no longer break the
        // glider, though "Outer" and "Ring" objects still do.
        circleTrig = 1;
        logLine("Circles!");
        if (s.getInt(keys::kMode) == 2) {
            if (s.getInt(keys::kInnerLevel) == 1 && moveSpeed <= 100 && Ring::index >= 5)
                roundOver(rb);
            if (s.getInt(keys::kInnerLevel) == 2 && moveSpeed <= 100 && Ring::index >= 11)
                roundOver(rb);
        }
        if (s.getInt(keys::kMode) == 1 && moveSpeed <= 100) {
            int needed = coinsNeeded(level);
            // A level that needs no coins gets neither a win nor a loss from this block.
            if (needed > 0) {
                if (Collider1::coins >= needed) {
                    roundOver(rb);
                } else {
                    runOver(rb, "Not enough coins", 4, true);
                }
            }
        }
        if (moveSpeed <= 100) {
            static const struct {
                const char* name;
                int ringPoints, landingPoints;
            } kCircles[] = {{"circle 1", 500, 5000},
                            {"circle 2", 300, 3000},
                            {"circle 3", 200, 2000},
                            {"circle 4", 100, 1000}};
            // Points need the exact name, while the test above accepts any name containing
            // "circle". At moveSpeed 80, "circle 2" adds 300 to score in mode 2 or 3000 to score1
            // in mode 1, whether the landing won or lost.
            for (const auto& c : kCircles) {
                if (name != c.name) continue;
                if (s.getInt(keys::kMode) == 2) Ring::score += c.ringPoints;
                if (s.getInt(keys::kMode) == 1) Ring::score1 += c.landingPoints;
            }
        }
        // The ring limits mirror those for winning: on course 1 an index of 4 loses here and 5 has
        // already won above. The speed branch belongs to the mode test, so it applies only outside
        // mode 2.
        if (s.getInt(keys::kMode) == 2) {
            if (s.getInt(keys::kInnerLevel) == 1 && moveSpeed <= 100 && Ring::index <= 4)
                runOver(rb, "Circles first!!", 3, false);
            if (s.getInt(keys::kInnerLevel) == 2 && moveSpeed <= 100 && Ring::index <= 10)
                runOver(rb, "Circles first!!", 3, false);
        } else if (moveSpeed > 100) {
            runOver(rb, "Destroyed!", 2, true);
            haptics::buzz(engine(), haptics::kCrashMs);
        }
    } else if (nameContains(other.name(), "Outer")) {
        if (trigger2) breakGlider(1);
    } else if (circleTrig != 1 && trigger2) {
        breakGlider(1);
        logLine("Hhhhhhhhhhhh");
    }

    // Checked apart from the chain above, so a ring breaks the glider even after a circle was
    // touched. If breakGlider has just run, trigger is already false and the wreck is not split
    // off again.
    if (nameContains(other.name(), "Ring")) {
        gliderBroken = true;
        invoke("smoothStop", 3);
        if (trigger) breakApart();
    }
}

}  // namespace updraft
