#pragma once
// What a renderer draws: meshes built from primitives, the camera, the sky, light and fog.
// Backend-neutral data; the renderer reads it, the headless backend only reports it.
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace updraft {

// A primitive mesh scaled by the object's transform. Kinds: "box" (1 x 1 x 1), "cylinder"
// (diameter 1, height 1, along y), "cone" (base diameter 1 at y = -0.5, tip at y = 0.5),
// "sphere" (diameter 1), "capsule" (diameter 1, height 2,
// along y), "torus" (in the x-y plane, facing z: `radius` to the tube's centre, `thickness`
// the tube's radius), "wing" (a flat triangle: tip at +z, trailing edge along x at z = -0.5),
// "building" (the box with `floors` dark bands of windows around its sides).
class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Vec3 color{0.8f, 0.8f, 0.8f};  // 0..1
    std::string texture;           // picture under assets/textures, optional
    bool enabled = true;           // switched off: not drawn
    float opacity = 1;             // below 1: drawn translucent, after everything opaque
    float radius = 0.5f;           // torus
    float thickness = 0.1f;        // torus
    int floors = 4;                // building: bands of windows up each side

    static void describe(TypeBuilder<MeshRenderer>& t);
};

// A soft dark disc on the ground straight below the object (the terrain or a roof), fainter
// and wider the higher the object flies and gone at `fadeHeight` above the ground. Drawing
// only: nothing else looks at it.
class BlobShadow : public Component {
public:
    float radius = 1.6f;   // world units, on the ground right below
    float opacity = 0.5f;  // darkness at its centre, 0..1
    float fadeHeight = 40;

    static void describe(TypeBuilder<BlobShadow>& t);
};

// Names the pose animation an object would play; the renderer does not animate yet, so it
// only marks the object that carries the animation.
class Animator : public Component {
public:
    std::string clip;

    static void describe(TypeBuilder<Animator>& t);
};

// The view of the scene; the first active camera draws.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;  // world units
    float farPlane = 3000;

    static void describe(TypeBuilder<Camera>& t);
};

// Sky gradient, directional light and distance fog of a scene.
class Environment : public Component {
public:
    Vec3 skyTop{0.25f, 0.45f, 0.85f};
    Vec3 skyHorizon{0.72f, 0.84f, 0.95f};
    Vec3 lightDirection{-0.4f, -1.0f, 0.3f};  // the way the light travels
    Vec3 lightColor{1.0f, 0.96f, 0.88f};
    Vec3 ambient{0.35f, 0.38f, 0.45f};
    bool fog = true;
    Vec3 fogColor{0.72f, 0.84f, 0.95f};
    float fogStart = 200;  // world units from the camera
    float fogEnd = 1400;

    static void describe(TypeBuilder<Environment>& t);
};

// Registers MeshRenderer, BlobShadow, Camera, Animator and Environment.
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace updraft
