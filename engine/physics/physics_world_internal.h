#pragma once
// PhysicsWorld's own state, shared by the files of its step: physics_world.cpp (registration,
// steps 1-4), physics_sweeps.cpp (swept collision of fast bodies) and contact_events.cpp
// (step 5). Only engine/physics includes this file.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace updraft {

struct PhysicsWorld::Impl {
    PhysicsWorldDesc desc;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::unordered_map<const SceneObject*, RigidBody*> bodyByObject;
    std::unordered_map<uint32_t, ColliderImpl*> colliderById;
    bool ownersChanged = true;  // a body came or went: every collider looks for its owner again

    struct Pair {
        uint32_t a, b;
        uint64_t lastSeen;
    };
    std::unordered_map<uint64_t, Pair> pairs;  // touching now or within the grace steps
    struct Event {
        ObjectHandle to, other;
        bool trigger;
    };
    std::vector<Event> events;
    uint64_t step = 0;

    explicit Impl(PhysicsWorldDesc d) : desc(d) {
        world.setGravity(toBt(desc.gravity));
        // Static objects sleep and are moved by hand, so only moving ones need new bounds.
        world.setForceUpdateAllAabbs(false);
    }

    RigidBody* findOwner(const SceneObject& object) const {
        for (const SceneObject* o = &object; o; o = o->parent()) {
            auto it = bodyByObject.find(o);
            if (it != bodyByObject.end()) return it->second;
        }
        return nullptr;
    }

    void markDirty(RigidBody* body) {
        if (body) body->impl().compoundDirty = true;
    }

    void removeBodyFromWorld(RigidBodyImpl& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void removeObjectFromWorld(ColliderImpl& c) {
        if (!c.objectInWorld) return;
        world.removeCollisionObject(c.object.get());
        c.objectInWorld = false;
    }

    // physics_world.cpp
    void syncBodies();
    void refreshCollider(Collider& collider);
    void placeOwnObject(ColliderImpl& c, const SceneObject& o);
    void rebuildBody(RigidBody& body);
    void applySettings(RigidBody& body);
    void writeBack();
    // physics_sweeps.cpp
    void sweepMovingBodies();
    // contact_events.cpp
    void collectContacts();
    Collider* colliderAt(const btCollisionObject* object, int childIndex) const;
    SceneObject& receiverOf(Collider& c) const;
    void deliver();
};

}  // namespace updraft
