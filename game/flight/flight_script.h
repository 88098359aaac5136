#pragma once
// Tilt flight control and what ends a run: the glider turns the phone's tilt into steering
// axes every frame and into forces, torques and velocity every physics step; climbing hard
// builds pressure that breaks it; contacts decide landings and crashes.
#include "engine/core/component.h"

namespace updraft {

class RigidBody;

class FlightScript : public Component {
public:
    float moveSpeed = 0;        // speed value: size of the forward force
    float rotSpeed = 0;         // torque scale of the steering
    float upDur = 0;            // pressure; above 0.2 the glider breaks
    bool gliderBroken = false;  // the physics-step control has stopped for good
    bool applyGravity = false;  // the downward force is on
    int wind = 0;               // side push: 1 left, 2 right
    ObjectHandle textt;         // no behaviour
    ObjectHandle smf;           // no behaviour
    ObjectHandle CameraObj;     // carries the chase camera

    static void describe(TypeBuilder<FlightScript>& t);
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(SceneObject& other) override;
    void onTriggerEnter(SceneObject& other) override;

    // Coins a landing stage needs before its landing counts: 30, 15, 30; 0 for any other level.
    static int coinsNeeded(int level) {
        return level == 2 ? 15 : (level == 1 || level == 3) ? 30 : 0;
    }

    void ResetAxes();
    void GetInput(int hawa);
    void ApplyGrav() { applyGravity = true; }
    void smoothStop();

    float axisH() const { return GetAxisH; }
    float axisV() const { return GetAxisV; }
    // The reading taken as neutral tilt at scene start, in g.
    Vec3 neutralTilt() const { return zeroAc; }
    // Tilt in g that saturates each steering axis.
    float tiltForFullTurn() const { return 1 / sensH; }
    float tiltForFullPitch() const { return 1 / sensV; }

private:
    void breakApart();
    void roundOver(RigidBody* body);
    void runOver(RigidBody* body, const char* line, int reason, bool kinematic);
    void breakGlider(int reason);
    RigidBody* body() const;

    float deadZone = 0.1f;
    Vec3 zeroAc;
    Vec3 curAc;
    float sensH = 4;
    float sensV = 4;
    float smooth = 0.1f;
    float GetAxisH = 0;
    float GetAxisV = 0;
    bool trigger = true;   // the break-apart visuals have not run yet
    bool trigger2 = true;  // not yet broken by pressure or crash
    int level = 0;
    int circleTrig = 0;  // 1 once a landing circle was touched
};

}  // namespace updraft
