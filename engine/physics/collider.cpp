/*
 * Turns collider components into plain shape descriptions and ties their lifetime to the physics
 * world. onCreate registers a collider; from then on each physics step calls shape() and compares
 * the result with the last one, so changing a field such as radius is enough to get a new Bullet
 * shape. Destruction unregisters it.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/terrain.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace updraft {

namespace {

// Starts at 1 and only counts up, because contact pairs are keyed by these ids.
uint32_t nextColliderId = 1;

ShapeDesc described(ShapeKind kind, float radius, float height, Vec3 center, bool trigger) {
    ShapeDesc d;
    d.kind = kind;
    d.radius = radius;
    d.height = height;
    d.center = center;
    d.trigger = trigger;
    return d;
}

}  // namespace

Collider::Collider() : impl_(std::make_unique<ColliderImpl>()) {
    impl_->self = this;
    impl_->id = nextColliderId++;
}

// The world pointer is null if registration never happened or the world was destroyed first, since
// PhysicsWorld's destructor clears it.
Collider::~Collider() {
    if (impl_->world) impl_->world->removeCollider(*this);
}

void Collider::onCreate() {
    if (impl_->world) return;
    if (auto* world = engine().service<PhysicsWorld>()) {
        world->addCollider(*this);
    } else {
        // The collider stays unregistered, so no step ever asks for its shape.
        logLine(type().name + " on \"" + safeQuote(object().name()) +
                "\" does nothing: no physics world");
    }
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.field("size", &BoxCollider::size)
        .field("center", &BoxCollider::center)
        .field<bool>("isTrigger", &BoxCollider::isTrigger);
}

// Passes full extents; buildShape scales and halves them, so size 1 at scale 2 gives a half extent
// of 1.
ShapeDesc BoxCollider::shape() {
    ShapeDesc d = described(ShapeKind::Box, 0, 0, center, isTrigger);
    d.size = size;
    return d;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("radius", &SphereCollider::radius)
        .field("center", &SphereCollider::center)
        .field<bool>("isTrigger", &SphereCollider::isTrigger);
}

ShapeDesc SphereCollider::shape() {
    return described(ShapeKind::Sphere, radius, 0, center, isTrigger);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("center", &CapsuleCollider::center)
        .field<bool>("isTrigger", &CapsuleCollider::isTrigger);
}

ShapeDesc CapsuleCollider::shape() {
    return described(ShapeKind::Capsule, radius, height, center, isTrigger);
}

void CylinderCollider::describe(TypeBuilder<CylinderCollider>& t) {
    t.field("radius", &CylinderCollider::radius)
        .field("height", &CylinderCollider::height)
        .field("center", &CylinderCollider::center)
        .field<bool>("isTrigger", &CylinderCollider::isTrigger);
}

ShapeDesc CylinderCollider::shape() {
    return described(ShapeKind::Cylinder, radius, height, center, isTrigger);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.field<bool>("isTrigger", &TerrainCollider::isTrigger);
}

ShapeDesc TerrainCollider::shape() {
    Terrain* terrain = object().getComponent<Terrain>();
    // An empty description has kind None, for which buildShape returns null and refreshCollider
    // logs once.
    if (!terrain) return {};
    ShapeDesc d = described(ShapeKind::Terrain, 0, 0, {}, isTrigger);
    // Borrowed from the Terrain; buildShape copies the samples for Bullet.
    d.heights = &terrain->heights();
    return d;
}

}  // namespace updraft
