// Swept collision: a fast body's path in a step is checked with a sphere that fits inside it,
// since Bullet's own sweep skips the compound shape every body has.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigid_body.h"

namespace updraft {

namespace {

// The nearest solid thing a body's sweep sphere meets while moving toward it.
class SweepHit : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepHit(const btRigidBody& body, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), body_(body) {
        m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
        m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &body_ || !other->hasContactResponse()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Moving away from a surface is never a hit.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

private:
    const btRigidBody& body_;
};

}  // namespace

void PhysicsWorld::Impl::sweepMovingBodies() {
    for (RigidBody* body : bodies) {
        RigidBodyImpl& b = body->impl();
        if (!b.inWorld || b.sweepRadius <= 0 || body->isKinematic()) continue;
        btRigidBody& rb = *b.body;
        btVector3 to = rb.getWorldTransform().getOrigin();
        if ((to - b.stepStart).length2() <= b.sweepThreshold * b.sweepThreshold) continue;
        btSphereShape probe(b.sweepRadius);
        btTransform from(btQuaternion::getIdentity(), b.stepStart);
        btTransform end(btQuaternion::getIdentity(), to);
        SweepHit hit(rb, b.stepStart, to);
        world.convexSweepTest(&probe, from, end, hit);
        if (!hit.hasHit() || hit.m_closestHitFraction >= 1) continue;
        // Stop where the path met the surface; the next step's contact takes it from there.
        btTransform t = rb.getWorldTransform();
        t.setOrigin(b.stepStart.lerp(to, hit.m_closestHitFraction));
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        world.updateSingleAabb(&rb);
    }
}

}  // namespace updraft
