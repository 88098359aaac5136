#pragma once
// The physics world: Bullet behind the engine's fixed step. The app owns one, adds it as a
// system and provides it as a service; rigid bodies and colliders find it there.
//
// One physics step (`physicsStep`), in this order:
//   1. bodies and colliders follow the scene: objects inactive in the hierarchy (or destroying)
//      leave the world, objects that became active enter it at their current world pose, and a
//      pose set by the game (a changed transform) teleports the body there
//   2. forces and torques added since the last step are applied, then cleared
//   3. one Bullet step of exactly `seconds` (no substeps, no interpolation)
//   4. moving bodies write their world position and rotation back to their objects
//   5. contact-begin and trigger-enter callbacks: collected first, then delivered, so a callback
//      may destroy or deactivate any object
#include <memory>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"

namespace updraft {

class Collider;
class RigidBody;

struct PhysicsWorldDesc {
    Vec3 gravity{0, -9.81f, 0};  // world units per second squared
    // Steps a touching pair may go unseen before it counts as ended (Bullet's sliding contacts
    // flicker; without this a resting box would begin its contact again and again).
    int contactGraceSteps = 5;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(PhysicsWorldDesc desc = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(Engine& engine, float seconds) override;
    void sceneUnloading(Engine& engine) override;

    Vec3 gravity() const;
    // Bodies and collision objects in the Bullet world after the last step (tests, benchmarks).
    int bodiesInWorld() const;
    int collisionObjectsInWorld() const;
    // Steps run so far.
    uint64_t stepCount() const;

    // Called by the components' creation steps and destructors.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);

    struct Impl;  // physics_world_internal.h

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
