/*
 * Ties the render components to the names they are known by: each describe() pairs field names
 * with member pointers on a type builder, and the last function adds the component types to a
 * registry by name. The defaults stay in the class declarations; nothing here sets a value.
 */
#include "engine/render/render_components.h"

namespace updraft {

// The strings are separate from the C++ identifiers, so renaming a member leaves its described
// name unchanged. A newly declared member stays undescribed until it gets its own entry here.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("enabled", &MeshRenderer::enabled)
        .field("opacity", &MeshRenderer::opacity)
        .field("radius", &MeshRenderer::radius)
        .field("thickness", &MeshRenderer::thickness)
        .field("floors", &MeshRenderer::floors);
}

void BlobShadow::describe(TypeBuilder<BlobShadow>& t) {
    t.field("radius", &BlobShadow::radius)
        .field("opacity", &BlobShadow::opacity)
        .field("fadeHeight", &BlobShadow::fadeHeight);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("clip", &Animator::clip);
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane);
}

void Environment::describe(TypeBuilder<Environment>& t) {
    t.field("skyTop", &Environment::skyTop)
        .field("skyHorizon", &Environment::skyHorizon)
        .field("lightDirection", &Environment::lightDirection)
        .field("lightColor", &Environment::lightColor)
        .field("ambient", &Environment::ambient)
        .field("fog", &Environment::fog)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd);
}

// Works only on the registry passed in, so each registry that needs these types needs its own
// call.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<BlobShadow>("BlobShadow");
    registry.add<Camera>("Camera");
    registry.add<Animator>("Animator");
    registry.add<Environment>("Environment");
}

}  // namespace updraft
