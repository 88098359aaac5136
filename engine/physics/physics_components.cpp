/*
 * Makes the body and the five collider types known to a component registry, each under a name
 * string equal to its class name.
 */
#include "engine/physics/physics_components.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace updraft {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<RigidBody>("RigidBody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<CylinderCollider>("CylinderCollider");
    registry.add<TerrainCollider>("TerrainCollider");
}

}  // namespace updraft
