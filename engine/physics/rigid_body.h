#pragma once
// A rigid body: the object (with the colliders on it and on its children) moves under physics.
// Without a physics world service it does nothing (one log line).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace updraft {

// Everything a rigid body is made from; the scene file sets the same values by name.
struct RigidBodyDesc {
    float mass = 1;             // kilograms
    float drag = 0;             // per second: velocity shrinks by 1 / (1 + drag * dt) a step
    float angularDrag = 0.05f;  // per second, likewise for the spin
    bool useGravity = true;
    bool isKinematic = false;  // moved by the game only; pushes bodies, is not pushed
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool continuous = true;  // swept collision, so a thin fast body cannot pass through ground
};

struct RigidBodyImpl;  // physics_internal.h

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    static void describe(TypeBuilder<RigidBody>& t);
    void onCreate() override;

    // Replaces every setting; takes effect at the next physics step.
    void configure(const RigidBodyDesc& desc);
    RigidBodyDesc desc() const;
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // A kinematic body stops at once and from then on only moves where the game puts it.
    void setKinematic(bool kinematic);

    // A force in world axes (newtons) over the next step: a = F / m. Forces add up until that
    // step and are cleared after it.
    void addForce(Vec3 worldForce);
    // A torque about the body's own axes (newton metres) over the next step. Positive x lowers
    // the nose (+z), positive y turns it toward +x, positive z raises the +x wing.
    void addRelativeTorque(Vec3 bodyTorque);
    // World units per second; the next step's forces integrate on top of a velocity set here.
    Vec3 velocity() const;
    void setVelocity(Vec3 worldVelocity);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 worldRadiansPerSecond);

    // The physics layer's own state.
    RigidBodyImpl& impl() const { return *impl_; }

private:
    // Scene-set fields, named as in RigidBodyDesc.
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;
    bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
    bool continuous_ = true;
    std::unique_ptr<RigidBodyImpl> impl_;
};

}  // namespace updraft
