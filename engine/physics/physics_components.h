#pragma once
#include "engine/core/component.h"

namespace updraft {

// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider, CylinderCollider and
// TerrainCollider.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace updraft
