#pragma once
// Colliders: the shapes a body or a static object collides with. A collider on an object with a
// rigid body, or on any child below one, belongs to that body (many make one compound shape);
// a collider with no rigid body above it is static. Sizes scale with the object's lossy scale.
// A trigger collider does not push: it reports what enters it.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace updraft {

struct Heightfield;

enum class ShapeKind { None, Box, Sphere, Capsule, Cylinder, Terrain };

// A collider's shape before scaling, in its object's local axes.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::None;
    Vec3 size;         // box: full extents
    float radius = 0;  // sphere, capsule, cylinder
    float height = 0;  // capsule (caps included) and cylinder, along y
    Vec3 center;       // offset of the shape from the object's origin
    bool trigger = false;
    const Heightfield* heights = nullptr;  // terrain
    bool operator==(const ShapeDesc&) const = default;
};

struct ColliderImpl;  // physics_internal.h

class Collider : public Component {
public:
    bool isTrigger = false;

    Collider();
    ~Collider() override;
    void onCreate() override;

    // The shape as it is now; the world rebuilds its Bullet shape when this changes.
    virtual ShapeDesc shape() = 0;

    ColliderImpl& impl() const { return *impl_; }

private:
    std::unique_ptr<ColliderImpl> impl_;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    Vec3 center;
    static void describe(TypeBuilder<BoxCollider>& t);
    ShapeDesc shape() override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Vec3 center;
    static void describe(TypeBuilder<SphereCollider>& t);
    ShapeDesc shape() override;
};

// Along the object's y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    Vec3 center;
    static void describe(TypeBuilder<CapsuleCollider>& t);
    ShapeDesc shape() override;
};

// Along the object's y axis.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    Vec3 center;
    static void describe(TypeBuilder<CylinderCollider>& t);
    ShapeDesc shape() override;
};

// The heightfield of the Terrain component on the same object; always static, not scaled.
class TerrainCollider : public Collider {
public:
    static void describe(TypeBuilder<TerrainCollider>& t);
    ShapeDesc shape() override;
};

}  // namespace updraft
