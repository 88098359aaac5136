#pragma once
// The physics layer's Bullet state behind RigidBody and Collider. Only engine/physics includes
// this file.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace updraft {

class PhysicsWorld;
class RigidBody;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Bullet's user index on a collision object says which record its user pointer is.
enum class OwnerKind : int { Body = 1, Collider = 2 };

struct ColliderImpl {
    Collider* self = nullptr;
    PhysicsWorld* world = nullptr;  // set while registered
    uint32_t id = 0;                // never reused: contact pairs key on it

    // What the shape and pose were built from at the last refresh.
    uint64_t chainKey = 0;
    bool refreshed = false;
    bool present = false;        // its object is active in the hierarchy and not destroying
    bool compoundChild = false;  // a solid part of its owner's compound shape
    ShapeDesc desc;
    Vec3 scale{1, 1, 1};
    RigidBody* owner = nullptr;  // the body it belongs to, or none: static
    Vec3 localPosition;          // relative to the owner's object (compound children)
    Quat localRotation;
    bool reportedBadShape = false;

    std::shared_ptr<btCollisionShape> shape;  // scaled; shared with the owner's compound
    std::vector<float> heights;               // the heightfield's copy that Bullet reads
    // Its own collision object: static colliders and every trigger.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
};

struct RigidBodyImpl {
    RigidBody* self = nullptr;
    PhysicsWorld* world = nullptr;  // set while registered

    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::shared_ptr<btCollisionShape>> childShapes;  // alive while in `compound`
    std::vector<Collider*> children;                             // compound child index order
    std::unique_ptr<btRigidBody> body;

    bool inWorld = false;
    bool compoundDirty = true;
    bool settingsDirty = true;
    uint64_t chainKey = 0;  // of its object after the last step's write-back or teleport

    // Swept collision: a step moving it further than `sweepThreshold` is checked along its path
    // with a sphere of `sweepRadius` (world units); 0: off.
    float sweepThreshold = 0;
    float sweepRadius = 0;
    btVector3 stepStart;  // world position before the step

    Vec3 force;   // world, newtons, until the next step
    Vec3 torque;  // world, newton metres
};

}  // namespace updraft
