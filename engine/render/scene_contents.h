#pragma once
// What a frame draws of the scene, found in one walk over its objects: the first active camera
// and environment, the terrains, the enabled mesh renderers (before culling) and the shadow
// casters; and where each caster's shadow falls. Pointers are valid until the scene changes
// (the frame that gathered them).
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/terrain.h"
#include "engine/render/render_components.h"

namespace updraft::render {

class BlobShadowRenderer;

struct SceneContents {
    struct Mesh {
        const MeshRenderer* renderer;
        const SceneObject* object;
    };
    const Camera* camera = nullptr;  // null: the scene has no active camera
    const Environment* environment = nullptr;  // never null after gather (a default one)
    std::vector<std::pair<Terrain*, ObjectHandle>> terrains;
    std::vector<Mesh> meshes;
    std::vector<const BlobShadow*> casters;

    // Empties the lists and walks `engine`'s active objects; keeps the lists' capacity.
    void gather(const Engine& engine);
    // Queues each caster's shadow on the highest ground under it: the terrain, or the top of a
    // box, building or cylinder (a pad; all taken as standing upright) below the caster.
    void queueShadows(BlobShadowRenderer& shadows);

private:
    struct Roof {
        Vec3 centre;  // of its top
        Quat rotation;
        Vec3 half;   // half the box's size
        bool round;  // a cylinder's disc rather than a box's rectangle
    };
    std::vector<Roof> roofs_;  // under the caster being queued
};

}  // namespace updraft::render
