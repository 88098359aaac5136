#pragma once
// What every 3D pass of a frame shares: the camera's view and the scene's light and fog.
#include "engine/render/gl_api.h"
#include "engine/render/render_math.h"

namespace updraft::render {

struct SceneView {
    Mat4 viewProjection;
    Frustum frustum;
    Vec3 camera;  // world position
    Vec3 cameraForward;
    Vec3 lightDirection;  // unit, the way the light travels
    Vec3 lightColor, ambient;
    Vec3 fogColor;
    float fogStart = 0, fogEnd = 1;
    bool fog = true;
};

// The uniforms of the shared light-and-fog shader code (kLightingGlsl).
struct LightingUniforms {
    GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1,
          fog = -1, camera = -1;

    void locate(GLuint program) {
        viewProjection = gl::GetUniformLocation(program, "uViewProjection");
        lightDirection = gl::GetUniformLocation(program, "uLightDirection");
        lightColor = gl::GetUniformLocation(program, "uLightColor");
        ambient = gl::GetUniformLocation(program, "uAmbient");
        fogColor = gl::GetUniformLocation(program, "uFogColor");
        fog = gl::GetUniformLocation(program, "uFog");
        camera = gl::GetUniformLocation(program, "uCamera");
    }
    // For the program in use.
    void apply(const SceneView& v) const {
        gl::UniformMatrix4fv(viewProjection, 1, GL_FALSE, v.viewProjection.m);
        gl::Uniform3f(lightDirection, v.lightDirection.x, v.lightDirection.y, v.lightDirection.z);
        gl::Uniform3f(lightColor, v.lightColor.x, v.lightColor.y, v.lightColor.z);
        gl::Uniform3f(ambient, v.ambient.x, v.ambient.y, v.ambient.z);
        gl::Uniform3f(fogColor, v.fogColor.x, v.fogColor.y, v.fogColor.z);
        float span = v.fogEnd > v.fogStart ? v.fogEnd - v.fogStart : 1.0f;
        gl::Uniform3f(fog, v.fogStart, 1.0f / span, v.fog ? 1.0f : 0.0f);
        gl::Uniform3f(camera, v.camera.x, v.camera.y, v.camera.z);
    }
};

// Smooth value noise over a plane (hash and noise), for the sky's clouds and the ground's patches.
inline constexpr const char* kNoiseGlsl = R"(
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
)";

// Fragment shader of the passes whose colour is all worked out per vertex (terrain, sky).
inline constexpr const char* kVertexColorFragmentShader = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Vertex-shader code: diffuse light and ambient, and the linear distance fog factor. Light and
// fog are worked out per vertex: on a software rasteriser the cost per pixel sets the frame
// rate, and terrain vertices lie close enough near the camera for it not to show.
inline constexpr const char* kLightingGlsl = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform vec3 uFogColor;
uniform vec3 uCamera;
vec3 lightAt(vec3 normal) {
    return uAmbient + uLightColor * max(dot(normalize(normal), -uLightDirection), 0.0);
}
float fogAt(vec3 world) {
    return uFog.z * clamp((length(world - uCamera) - uFog.x) * uFog.y, 0.0, 1.0);
}
)";

}  // namespace updraft::render
