/*
 * Keeps a body's settings as plain fields and leaves it to the physics step to carry them into
 * Bullet. Setting changes write the field and raise settingsDirty, velocities go straight to the
 * Bullet body, and forces and torques gather in impl_ until the step uses them. The Bullet body
 * exists from construction, so settings and velocities can be given before onCreate registers the
 * component with the PhysicsWorld service.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace updraft {

// The strings are the names a scene sets, so renaming one breaks scenes that use it. Members are
// bound directly, not through the setters.
void RigidBody::describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("freezeRotationX", &RigidBody::freezeRotationX_)
        .field("freezeRotationY", &RigidBody::freezeRotationY_)
        .field("freezeRotationZ", &RigidBody::freezeRotationZ_)
        .field("freezePositionX", &RigidBody::freezePositionX_)
        .field("freezePositionY", &RigidBody::freezePositionY_)
        .field("freezePositionZ", &RigidBody::freezePositionZ_)
        .field("continuous", &RigidBody::continuous_);
}

RigidBody::RigidBody() : impl_(std::make_unique<RigidBodyImpl>()) {
    RigidBodyImpl& b = *impl_;
    b.self = this;
    // Bullet keeps only a raw pointer to this shape, so impl_ must own it for as long as the body
    // uses it.
    b.compound = std::make_unique<btCompoundShape>();
    // No motion state is given: poses travel between object and body in the world's own step.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, b.compound.get(),
                                                  btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(impl_.get());
    // The index tells which type the user pointer has, for code that holds only a
    // btCollisionObject.
    b.body->setUserIndex(static_cast<int>(OwnerKind::Body));
}

RigidBody::~RigidBody() {
    // The world lists bodies by raw pointer, so this one must leave before impl_ is freed.
    if (impl_->world) impl_->world->removeBody(*this);
}

void RigidBody::onCreate() {
    // A second call must not register the body twice.
    if (impl_->world) return;
    if (auto* world = engine().service<PhysicsWorld>()) {
        world->addBody(*this);
    } else {
        logLine("RigidBody on \"" + safeQuote(object().name()) +
                "\" does nothing: no physics world");
    }
}

void RigidBody::configure(const RigidBodyDesc& d) {
    mass_ = d.mass;
    drag_ = d.drag;
    angularDrag_ = d.angularDrag;
    useGravity_ = d.useGravity;
    freezeRotationX_ = d.freezeRotationX;
    freezeRotationY_ = d.freezeRotationY;
    freezeRotationZ_ = d.freezeRotationZ;
    freezePositionX_ = d.freezePositionX;
    freezePositionY_ = d.freezePositionY;
    freezePositionZ_ = d.freezePositionZ;
    continuous_ = d.continuous;
    // Goes through the setter, with isKinematic_ still holding the old mode; assigned first, it
    // would make the setter return early and keep the old motion.
    setKinematic(d.isKinematic);
    // Needed here too, since setKinematic leaves the flag alone when the mode is unchanged.
    impl_->settingsDirty = true;
}

RigidBodyDesc RigidBody::desc() const {
    return {.mass = mass_,
            .drag = drag_,
            .angularDrag = angularDrag_,
            .useGravity = useGravity_,
            .isKinematic = isKinematic_,
            .freezeRotationX = freezeRotationX_,
            .freezeRotationY = freezeRotationY_,
            .freezeRotationZ = freezeRotationZ_,
            .freezePositionX = freezePositionX_,
            .freezePositionY = freezePositionY_,
            .freezePositionZ = freezePositionZ_,
            .continuous = continuous_};
}

void RigidBody::setMass(float kilograms) {
    mass_ = kilograms;
    impl_->settingsDirty = true;
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    impl_->settingsDirty = true;
}

void RigidBody::setKinematic(bool kinematic) {
    // Repeating the current mode must not cost the body its velocity or pending forces.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    impl_->settingsDirty = true;
    // Either way the body starts from rest in its new mode.
    impl_->body->setLinearVelocity(btVector3(0, 0, 0));
    impl_->body->setAngularVelocity(btVector3(0, 0, 0));
    impl_->force = {};
    impl_->torque = {};
}

void RigidBody::addForce(Vec3 worldForce) {
    if (!isKinematic_) impl_->force += worldForce;
}

void RigidBody::addRelativeTorque(Vec3 bodyTorque) {
    // Turned into world axes with the rotation at the time of the call, so torques added at
    // different rotations sum correctly. With the object turned 90 degrees about y, (2, 0, 0) adds
    // (0, 0, -2).
    if (!isKinematic_) impl_->torque += object().rotation() * bodyTorque;
}

Vec3 RigidBody::velocity() const {
    return fromBt(impl_->body->getLinearVelocity());
}

void RigidBody::setVelocity(Vec3 worldVelocity) {
    if (isKinematic_) return;
    impl_->body->setLinearVelocity(toBt(worldVelocity));
    // Bullet lets resting bodies sleep and does not move them, so the body is woken for the new
    // velocity to act.
    impl_->body->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return fromBt(impl_->body->getAngularVelocity());
}

void RigidBody::setAngularVelocity(Vec3 worldRadiansPerSecond) {
    if (isKinematic_) return;
    impl_->body->setAngularVelocity(toBt(worldRadiansPerSecond));
    impl_->body->activate(true);
}

}  // namespace updraft
