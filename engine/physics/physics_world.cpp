// The physics world: registration and steps 1-4 of a physics step. Sections:
//   - groups and helpers
//   - registration (components come and go)
//   - step 1: bodies and colliders follow the scene
//   - steps 2-4: forces, the Bullet step, write-back
// Swept collision is in physics_sweeps.cpp; step 5, contacts and triggers, in contact_events.cpp.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/heightfield.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigid_body.h"

namespace updraft {

// --- Groups and helpers ---

namespace {

// Collision groups, set explicitly: Bullet's defaults would keep kinematic bodies away from
// static triggers.
enum Group : int {
    kDynamic = 1,
    kKinematic = 2,
    kStatic = 4,
    kStaticTrigger = 8,
    kBodyTrigger = 16,  // a trigger carried by a body
};
constexpr int kDynamicMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
constexpr int kStaticMask = kDynamic | kBodyTrigger;
constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
constexpr int kBodyTriggerMask = kDynamic | kKinematic | kStatic | kStaticTrigger;

constexpr float kMinExtent = 0.001f;  // world units: no shape is thinner
constexpr float kPoseEpsilon = 1e-4f;

// Identifies an object's place in the hierarchy and every transform and active flag on the way
// to the root: when this is unchanged, so are its world pose, scale and activity.
uint64_t chainKey(const SceneObject& object, bool& present) {
    present = !object.isDestroying();
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); };
    for (const SceneObject* o = &object; o; o = o->parent()) {
        mix(reinterpret_cast<uintptr_t>(o));
        mix(o->transformVersion());
        mix(o->activeSelf() ? 1 : 2);
        if (!o->activeSelf()) present = false;
    }
    return h;
}

Vec3 absScale(Vec3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool near(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) <= kPoseEpsilon && std::fabs(a.y - b.y) <= kPoseEpsilon &&
           std::fabs(a.z - b.z) <= kPoseEpsilon;
}

bool near(Quat a, Quat b) {
    return std::fabs(std::fabs(dot(a, b)) - 1) <= kPoseEpsilon;
}

Vec3 scaled(Vec3 v, Vec3 s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

btTransform transformOf(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// A Bullet shape for `d` at `scale` (absolute lossy scale); null when it cannot be built.
std::shared_ptr<btCollisionShape> buildShape(const ShapeDesc& d, Vec3 scale,
                                             std::vector<float>& heights) {
    auto atLeast = [](float v) { return std::max(v, kMinExtent); };
    float radialScale = std::max(scale.x, scale.z);
    switch (d.kind) {
        case ShapeKind::None:
            return nullptr;
        case ShapeKind::Box: {
            Vec3 half = scaled(absScale(d.size), scale) * 0.5f;
            return std::make_shared<btBoxShape>(
                btVector3(atLeast(half.x), atLeast(half.y), atLeast(half.z)));
        }
        case ShapeKind::Sphere:
            return std::make_shared<btSphereShape>(
                atLeast(d.radius * std::max({scale.x, scale.y, scale.z})));
        case ShapeKind::Capsule: {
            float r = atLeast(d.radius * radialScale);
            float straight = std::max(0.0f, d.height * scale.y - 2 * r);
            return std::make_shared<btCapsuleShape>(r, straight);
        }
        case ShapeKind::Cylinder: {
            float r = atLeast(d.radius * radialScale);
            float half = atLeast(d.height * scale.y * 0.5f);
            return std::make_shared<btCylinderShape>(btVector3(r, half, r));
        }
        case ShapeKind::Terrain: {
            const Heightfield* f = d.heights;
            if (!f || f->columns < 2 || f->rows < 2) return nullptr;
            heights = f->heights;  // Bullet reads the samples in place
            auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
            float minH = *lo, maxH = std::max(*hi, *lo + kMinExtent);
            auto shape = std::make_shared<btHeightfieldTerrainShape>(
                f->columns, f->rows, heights.data(), minH, maxH, 1, false);
            shape->setLocalScaling(btVector3(f->cellX, 1, f->cellZ));
            return shape;
        }
    }
    return nullptr;
}

// Bullet centres a heightfield on its bounds; this is where that centre lies in the world.
Vec3 terrainCentre(const Heightfield& f) {
    auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
    float maxH = std::max(*hi, *lo + kMinExtent);
    return f.origin + Vec3{f.sizeX() * 0.5f, (*lo + maxH) * 0.5f, f.sizeZ() * 0.5f};
}

// Bullet damps by (1 - d)^dt; the engine's drag shrinks velocity by 1 / (1 + drag * dt) a step.
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * kPhysicsStep);
    return clamp(1.0f - std::pow(perStep, 1.0f / kPhysicsStep), 0.0f, 1.0f);
}

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsWorldDesc desc) : impl_(std::make_unique<Impl>(desc)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world: they forget it, and Bullet lets go of their objects.
    for (RigidBody* b : impl_->bodies) {
        impl_->removeBodyFromWorld(b->impl());
        b->impl().world = nullptr;
    }
    for (Collider* c : impl_->colliders) {
        impl_->removeObjectFromWorld(c->impl());
        c->impl().world = nullptr;
        c->impl().owner = nullptr;
    }
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->desc.gravity;
}

int PhysicsWorld::bodiesInWorld() const {
    int n = 0;
    for (RigidBody* b : impl_->bodies) n += b->impl().inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::collisionObjectsInWorld() const {
    return impl_->world.getNumCollisionObjects();
}

uint64_t PhysicsWorld::stepCount() const {
    return impl_->step;
}

// --- Registration ---

void PhysicsWorld::addBody(RigidBody& body) {
    RigidBodyImpl& b = body.impl();
    if (b.world) return;
    b.world = this;
    b.compoundDirty = b.settingsDirty = true;
    impl_->bodies.push_back(&body);
    impl_->bodyByObject.try_emplace(&body.object(), &body);
    impl_->ownersChanged = true;
}

void PhysicsWorld::removeBody(RigidBody& body) {
    RigidBodyImpl& b = body.impl();
    if (b.world != this) return;
    impl_->removeBodyFromWorld(b);
    b.world = nullptr;
    std::erase(impl_->bodies, &body);
    auto it = impl_->bodyByObject.find(&body.object());
    if (it != impl_->bodyByObject.end() && it->second == &body) {
        impl_->bodyByObject.erase(it);
        // Another body on the same object takes its place.
        for (RigidBody* other : impl_->bodies)
            if (&other->object() == &body.object())
                impl_->bodyByObject.emplace(&body.object(), other);
    }
    // Its colliders must not point at it any more; they find their owner again next step.
    for (Collider* c : impl_->colliders)
        if (c->impl().owner == &body) c->impl().owner = nullptr;
    impl_->ownersChanged = true;
}

void PhysicsWorld::addCollider(Collider& collider) {
    ColliderImpl& c = collider.impl();
    if (c.world) return;
    c.world = this;
    c.refreshed = false;
    impl_->colliders.push_back(&collider);
    impl_->colliderById[c.id] = &c;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    ColliderImpl& c = collider.impl();
    if (c.world != this) return;
    impl_->removeObjectFromWorld(c);
    impl_->markDirty(c.owner);
    c.owner = nullptr;
    c.world = nullptr;
    std::erase(impl_->colliders, &collider);
    impl_->colliderById.erase(c.id);
}

void PhysicsWorld::sceneUnloading(Engine&) {
    impl_->pairs.clear();
}

// --- Step 1: bodies and colliders follow the scene ---

void PhysicsWorld::Impl::syncBodies() {
    for (RigidBody* body : bodies) {
        RigidBodyImpl& b = body->impl();
        SceneObject& o = body->object();
        bool present;
        uint64_t key = chainKey(o, present);
        if (!present) {
            if (b.inWorld) {
                removeBodyFromWorld(b);
                // A body shown again starts from rest where its object is then.
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
                b.force = b.torque = {};
            }
            continue;
        }
        if (b.inWorld && key == b.chainKey) continue;
        // Entering, or the game set the pose: either way the body jumps to its object.
        btTransform t = transformOf(o.position(), o.rotation());
        b.body->setWorldTransform(t);
        if (!body->isKinematic()) b.body->setInterpolationWorldTransform(t);
        b.body->activate(true);
        if (b.inWorld) world.updateSingleAabb(b.body.get());
        b.chainKey = key;
        if (!b.inWorld) b.compoundDirty = true;
    }
}

void PhysicsWorld::Impl::placeOwnObject(ColliderImpl& c, const SceneObject& o) {
    btTransform t;
    if (c.desc.kind == ShapeKind::Terrain) {
        t = transformOf(terrainCentre(*c.desc.heights), Quat::identity());
    } else {
        Quat r = o.rotation();
        t = transformOf(o.position() + r * scaled(c.desc.center, c.scale), r);
    }
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    if (c.objectInWorld) world.updateSingleAabb(c.object.get());
}

void PhysicsWorld::Impl::refreshCollider(Collider& collider) {
    ColliderImpl& c = collider.impl();
    const SceneObject& o = collider.object();
    bool present;
    uint64_t key = chainKey(o, present);
    ShapeDesc d = collider.shape();
    if (c.refreshed && key == c.chainKey && !ownersChanged && d == c.desc) return;
    c.refreshed = true;
    c.chainKey = key;

    Vec3 scale = absScale(o.lossyScale());
    if (!c.shape || d != c.desc || !near(scale, c.scale)) {
        c.desc = d;
        c.scale = scale;
        c.shape = buildShape(d, scale, c.heights);
        markDirty(c.owner);
        if (c.object) c.object->setCollisionShape(c.shape.get());
        if (!c.shape && !c.reportedBadShape) {
            c.reportedBadShape = true;
            logLine(collider.type().name + " on \"" + safeQuote(o.name()) + "\" has no shape" +
                    (d.kind == ShapeKind::None ? " (a TerrainCollider needs a Terrain)" : ""));
        }
        // Bullet caches per-pair algorithms by shape: a new shape re-enters the world.
        removeObjectFromWorld(c);
    }
    RigidBody* owner = nullptr;
    if (present && c.shape) owner = d.kind == ShapeKind::Terrain ? nullptr : findOwner(o);
    bool ownObject = present && c.shape && (d.trigger || !owner);
    bool compoundChild = present && c.shape && !ownObject;

    // A body's compound changes when a solid collider joins or leaves it; a trigger carried by
    // a body keeps its own object and only routes its callbacks through the body.
    if (c.compoundChild && (!compoundChild || owner != c.owner)) markDirty(c.owner);
    if (compoundChild && (!c.compoundChild || owner != c.owner)) markDirty(owner);
    c.compoundChild = compoundChild;
    if (!ownObject) removeObjectFromWorld(c);
    if (ownObject) {
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(&c);
            c.object->setUserIndex(static_cast<int>(OwnerKind::Collider));
            c.object->setCollisionShape(c.shape.get());
        }
        int flags = c.object->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |=
            owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (d.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        bool groupChanged = c.objectInWorld && (owner != nullptr) != (c.owner != nullptr);
        if (groupChanged) removeObjectFromWorld(c);
        c.object->setCollisionFlags(flags);
        placeOwnObject(c, o);
        if (!c.objectInWorld) {
            int group = d.trigger ? (owner ? kBodyTrigger : kStaticTrigger) : kStatic;
            int mask = d.trigger ? (owner ? kBodyTriggerMask : kStaticTriggerMask) : kStaticMask;
            world.addCollisionObject(c.object.get(), group, mask);
            c.objectInWorld = true;
            // Static things sleep: their bounds are updated only when they move.
            c.object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        }
    } else if (compoundChild) {
        const SceneObject& bodyObject = owner->object();
        Vec3 p;
        Quat r;
        if (&bodyObject != &o) {
            Quat inv = inverse(bodyObject.rotation());
            p = inv * (o.position() - bodyObject.position());
            r = normalize(inv * o.rotation());
        }
        if (!near(p, c.localPosition) || !near(r, c.localRotation)) {
            markDirty(owner);
            c.localPosition = p;
            c.localRotation = r;
        }
    }
    c.owner = owner;
    c.present = present && c.shape;
}

void PhysicsWorld::Impl::rebuildBody(RigidBody& body) {
    RigidBodyImpl& b = body.impl();
    removeBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>();
    b.childShapes.clear();
    b.children.clear();
    for (Collider* collider : colliders) {
        ColliderImpl& c = collider->impl();
        if (c.owner != &body || !c.compoundChild) continue;
        Vec3 offset = c.localPosition + c.localRotation * scaled(c.desc.center, c.scale);
        compound->addChildShape(transformOf(offset, c.localRotation), c.shape.get());
        b.childShapes.push_back(c.shape);
        b.children.push_back(collider);
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.settingsDirty = true;
}

void PhysicsWorld::Impl::applySettings(RigidBody& body) {
    RigidBodyImpl& b = body.impl();
    RigidBodyDesc d = body.desc();
    removeBodyFromWorld(b);
    btRigidBody& rb = *b.body;
    float mass = std::max(d.mass, 1e-4f);
    btVector3 inertia(mass / 6, mass / 6, mass / 6);  // a unit cube when it has no shape
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (d.isKinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks it static; kinematic it is, and Bullet must move it as one.
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(d.useGravity && !d.isKinematic ? toBt(desc.gravity) : btVector3(0, 0, 0));
    rb.setDamping(dampingFor(d.drag), dampingFor(d.angularDrag));
    rb.setLinearFactor(
        btVector3(d.freezePositionX ? 0 : 1, d.freezePositionY ? 0 : 1, d.freezePositionZ ? 0 : 1));
    rb.setAngularFactor(
        btVector3(d.freezeRotationX ? 0 : 1, d.freezeRotationY ? 0 : 1, d.freezeRotationZ ? 0 : 1));
    rb.setSleepingThresholds(0.05f, 0.05f);
    if (d.continuous && !d.isKinematic && b.compound->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        float thinnest = std::max(std::min({extent.x(), extent.y(), extent.z()}), kMinExtent);
        // Sweep when a step moves it more than half its thickness, with a sphere that fits
        // inside it (so resting or sliding on the ground never counts as a hit).
        b.sweepThreshold = thinnest * 0.5f;
        b.sweepRadius = thinnest * 0.4f;
    } else {
        b.sweepThreshold = b.sweepRadius = 0;
    }
    // Bullet's own sweep skips compound shapes, which every body has: sweepMovingBodies
    // (physics_sweeps.cpp) does it.
    rb.setCcdMotionThreshold(0);
    rb.updateInertiaTensor();
    world.addRigidBody(&rb, d.isKinematic ? kKinematic : kDynamic,
                       d.isKinematic ? kKinematicMask : kDynamicMask);
    b.inWorld = true;
    b.settingsDirty = false;
}

// --- Steps 2-4: forces, the Bullet step, write-back ---

void PhysicsWorld::Impl::writeBack() {
    for (RigidBody* body : bodies) {
        RigidBodyImpl& b = body->impl();
        if (!b.inWorld || body->isKinematic() || !b.body->isActive()) continue;
        SceneObject& o = body->object();
        const btTransform& t = b.body->getWorldTransform();
        o.setPosition(fromBt(t.getOrigin()));
        o.setRotation(fromBt(t.getRotation()));
        bool present;
        b.chainKey = chainKey(o, present);
    }
}

void PhysicsWorld::physicsStep(Engine&, float seconds) {
    Impl& w = *impl_;
    ++w.step;
    w.syncBodies();
    for (Collider* c : w.colliders) w.refreshCollider(*c);
    w.ownersChanged = false;
    for (RigidBody* body : w.bodies) {
        RigidBodyImpl& b = body->impl();
        bool present;
        chainKey(body->object(), present);
        if (!present) continue;
        if (b.compoundDirty) w.rebuildBody(*body);
        if (b.settingsDirty || !b.inWorld) w.applySettings(*body);
        if (body->isKinematic()) continue;
        if (b.force != Vec3{} || b.torque != Vec3{}) {
            b.body->applyCentralForce(toBt(b.force));
            b.body->applyTorque(toBt(b.torque));
            b.body->activate(true);
        }
        b.force = b.torque = {};
        b.stepStart = b.body->getWorldTransform().getOrigin();
    }
    // One step of exactly `seconds`: Bullet's variable-step mode with no substeps.
    w.world.stepSimulation(seconds, 0);
    w.sweepMovingBodies();
    w.writeBack();
    w.collectContacts();
    w.deliver();
}

}  // namespace updraft
