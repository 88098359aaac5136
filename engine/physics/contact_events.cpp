// Step 5 of a physics step: contacts and triggers found in Bullet's manifolds, and their
// callbacks.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigid_body.h"

namespace updraft {

namespace {

// A manifold point this close (world units) or closer is a touch; Bullet keeps points a little
// apart as well, and swept collision adds predictive ones further out.
constexpr float kTouchDistance = 0.01f;

uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

Collider* PhysicsWorld::Impl::colliderAt(const btCollisionObject* object, int childIndex) const {
    switch (static_cast<OwnerKind>(object->getUserIndex())) {
        case OwnerKind::Collider:
            return static_cast<ColliderImpl*>(object->getUserPointer())->self;
        case OwnerKind::Body: {
            auto* b = static_cast<RigidBodyImpl*>(object->getUserPointer());
            if (b->children.empty()) return nullptr;
            if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size()))
                return b->children.front();
            return b->children[childIndex];
        }
    }
    return nullptr;
}

SceneObject& PhysicsWorld::Impl::receiverOf(Collider& c) const {
    RigidBody* owner = c.impl().owner;
    return owner ? owner->object() : c.object();
}

void PhysicsWorld::Impl::collectContacts() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouchDistance) continue;
            Collider* a = colliderAt(m->getBody0(), p.m_index0);
            Collider* b = colliderAt(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            bool trigger = a->isTrigger || b->isTrigger;
            if (a->isTrigger && b->isTrigger) continue;
            SceneObject& ra = receiverOf(*a);
            SceneObject& rb = receiverOf(*b);
            if (&ra == &rb) continue;  // a body's own trigger
            uint32_t ia = a->impl().id, ib = b->impl().id;
            // A collider turned into a trigger begins a new kind of touch.
            uint64_t key = pairKey(ia, ib) | (trigger ? 1ull << 63 : 0);
            auto [it, fresh] = pairs.try_emplace(key, Pair{ia, ib, step});
            it->second.lastSeen = step;
            if (!fresh) continue;
            events.push_back({ra.handle(), b->object().handle(), trigger});
            events.push_back({rb.handle(), a->object().handle(), trigger});
        }
    }
    // A pair ends once unseen for the grace steps, or when a side left the world.
    auto gone = [this](uint32_t id) {
        auto it = colliderById.find(id);
        return it == colliderById.end() || !it->second->present;
    };
    uint64_t grace = static_cast<uint64_t>(std::max(desc.contactGraceSteps, 0));
    std::erase_if(pairs, [&](const auto& entry) {
        const Pair& p = entry.second;
        return step - p.lastSeen > grace || gone(p.a) || gone(p.b);
    });
}

void PhysicsWorld::Impl::deliver() {
    // Callbacks may destroy objects, add components or step nothing here: only handles are kept.
    std::vector<Event> batch;
    batch.swap(events);
    for (const Event& e : batch) {
        SceneObject* other = e.other.get();
        for (size_t i = 0;; ++i) {
            SceneObject* to = e.to.get();
            if (!to || !other || to->isDestroying() || !to->activeInHierarchy()) break;
            if (i >= to->components().size()) break;
            Component& c = *to->components()[i];
            if (e.trigger) {
                c.onTriggerEnter(*other);
            } else {
                c.onContactBegin(*other);
            }
        }
    }
}

}  // namespace updraft
