#include "game/flight/crash_puff.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_components.h"

namespace updraft {

void CrashPuff::describe(TypeBuilder<CrashPuff>& t) {
    t.field("puff", &CrashPuff::puff)
        .field("seconds", &CrashPuff::seconds)
        .field("growth", &CrashPuff::growth)
        .field("throwSpeed", &CrashPuff::throwSpeed);
}

namespace {

void hideMeshes(SceneObject& o) {
    if (auto* r = o.getComponent<MeshRenderer>()) r->enabled = false;
    for (SceneObject* c : o.children()) hideMeshes(*c);
}

}  // namespace

void CrashPuff::throwPieces() {
    // Each piece away from the wreck's middle along the wing, and a little up.
    Vec3 centre = object().position();
    Vec3 side = object().right();
    for (SceneObject* piece : object().children()) {
        RigidBody* body = piece->getComponent<RigidBody>();
        if (!body || piece->tag() == "ragdoll") continue;
        float along = dot(piece->position() - centre, side);
        float away = along >= 0 ? 1.0f : -1.0f;
        body->setVelocity(side * (away * throwSpeed) + Vec3::up() * (throwSpeed * 0.4f));
    }
    // The sail and frame are the pieces now: the glider they came off keeps no whole copy.
    if (SceneObject* glider = engine().findByTag("glider"))
        for (int i = 0; i < 2; ++i)
            if (SceneObject* part = glider->child(i)) hideMeshes(*part);
    if (SceneObject* cloud = puff.get())
        for (SceneObject* part : cloud->children())
            if (const MeshRenderer* r = part->getComponent<MeshRenderer>())
                opacities_.push_back(r->opacity);
}

void CrashPuff::onFrame() {
    if (!thrown) {
        thrown = true;
        throwPieces();
    }
    SceneObject* cloud = puff.get();
    if (!cloud || !cloud->activeSelf()) return;
    age += engine().deltaTime();
    float t = seconds > 0 ? std::clamp(age / seconds, 0.0f, 1.0f) : 1.0f;
    if (t >= 1) {
        cloud->setActive(false);
        return;
    }
    // Fast at first, then easing out, thinning as it spreads.
    float spread = 1 - (1 - t) * (1 - t);
    float size = 1 + (growth - 1) * spread;
    cloud->setLocalScale({size, size, size});
    size_t i = 0;
    for (SceneObject* part : cloud->children())
        if (auto* r = part->getComponent<MeshRenderer>(); r && i < opacities_.size())
            r->opacity = opacities_[i++] * (1 - t);
}

}  // namespace updraft
