/*
 * Flattens the scene's components into per-frame lists, then works out from them where shadows
 * land. gather has to run first, since queueShadows reads the casters, meshes and terrains it left
 * and walks no objects itself. For each caster, roofs_ is refilled with the tops near it, and one
 * height function over those and the terrains gives both the caster's clearance and the ground
 * passed on with its shadow.
 */
#include "engine/render/scene_contents.h"

#include <algorithm>
#include <cmath>

#include "engine/render/blob_shadow_renderer.h"

namespace updraft::render {

namespace {

// Boxes and pads narrower than this (world units) are parts of things, not roofs for shadows.
constexpr float kSmallestRoof = 2.0f;

}  // namespace

void SceneContents::gather(const Engine& engine) {
    // Static, so the pointer handed out when the scene has no environment outlives this call.
    static const Environment kDefaultEnvironment;
    camera = nullptr;
    environment = nullptr;
    terrains.clear();
    meshes.clear();
    casters.clear();
    for (const auto& owned : engine.objects()) {
        const SceneObject& o = *owned;
        if (o.isDestroying() || !o.activeInHierarchy()) continue;
        for (const auto& c : o.components()) {
            Component* comp = c.get();
            if (auto* m = dynamic_cast<const MeshRenderer*>(comp)) {
                if (m->enabled) meshes.push_back({m, &o});
            } else if (auto* b = dynamic_cast<const BlobShadow*>(comp)) {
                casters.push_back(b);
            } else if (auto* t = dynamic_cast<Terrain*>(comp)) {
                terrains.push_back({t, o.handle()});
            } else if (auto* cam = dynamic_cast<const Camera*>(comp)) {
                if (!camera) camera = cam;
            } else if (auto* e = dynamic_cast<const Environment*>(comp)) {
                if (!environment) environment = e;
            }
        }
    }
    if (!environment) environment = &kDefaultEnvironment;
}

void SceneContents::queueShadows(BlobShadowRenderer& shadows) {
    for (const BlobShadow* caster : casters) {
        Vec3 at = caster->object().position();
        float reach = caster->radius * 2;  // its widest, high up
        roofs_.clear();
        for (const Mesh& c : meshes) {
            const std::string& kind = c.renderer->mesh;
            bool round = kind == "cylinder";
            if ((kind != "box" && kind != "building" && !round) || c.renderer->opacity < 1)
                continue;
            Vec3 size = c.object->lossyScale();
            Vec3 half{std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
            // The position is taken as the box's middle: at y 3 with a height of 2, its top is at
            // 4.
            Vec3 centre = c.object->position() + Vec3{0, half.y, 0};
            if (half.x * 2 < kSmallestRoof || half.z * 2 < kSmallestRoof || centre.y > at.y)
                continue;
            float dx = centre.x - at.x, dz = centre.z - at.z;
            // Half the diagonal covers the roof however it is turned: half sides of 3 and 4 reach
            // 5.
            float within = reach + std::hypot(half.x, half.z);
            if (dx * dx + dz * dz > within * within) continue;
            roofs_.push_back({centre, inverse(c.object->rotation()), half, round});
        }
        auto ground = [&](float x, float z) {
            float h = -1e30f;
            for (auto& [t, handle] : terrains) h = std::max(h, t->heights().heightAt(x, z));
            for (const Roof& r : roofs_) {
                Vec3 local = r.rotation * (Vec3{x, r.centre.y, z} - r.centre);
                // Roofs narrower than kSmallestRoof were dropped above, so neither half side can
                // be zero here.
                float u = local.x / r.half.x, v = local.z / r.half.z;
                bool inside = r.round ? u * u + v * v <= 1 : std::fabs(u) <= 1 && std::fabs(v) <= 1;
                if (inside) h = std::max(h, r.centre.y);
            }
            return h;
        };
        float above = at.y - ground(at.x, at.z);
        if (above < 0 || above >= caster->fadeHeight) continue;
        // The test above lets through only a fadeHeight over zero. Half way up, rise is 0.5: the
        // shadow has 1.5 times the radius and half the opacity.
        float rise = above / caster->fadeHeight;
        shadows.add(at.x, at.z, caster->radius * (1 + rise), caster->opacity * (1 - rise), ground);
    }
}

}  // namespace updraft::render
