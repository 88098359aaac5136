/*
 * Runs until it has set one pose: each frame without a SmoothFollow or a live target returns early
 * and tries again on the next.
 */
#include "game/flight/camera_opening.h"

#include "engine/core/engine.h"
#include "game/flight/smooth_follow.h"

namespace updraft {

void CameraOpening::describe(TypeBuilder<CameraOpening>& t) {
    t.readout("placed", &CameraOpening::placed);
}

void CameraOpening::onFrame() {
    if (placed) return;
    const SmoothFollow* follow = object().getComponent<SmoothFollow>();
    const SceneObject* followed = follow ? follow->target.get() : nullptr;
    if (!followed) return;
    placed = true;
    // The pose the follow step keeps once heading and height have caught up.
    Vec3 at = followed->position();
    // Yaw alone sets the offset, so the followed object's pitch and bank don't move the camera.
    Vec3 behind = angleAxis(followed->euler().y, Vec3::up()) * Vec3::forward();
    Vec3 pos = at - behind * follow->distance;
    pos.y = at.y + follow->height;
    object().setPosition(pos);
    object().setRotation(lookRotation(at - pos, Vec3::up()));
}

}  // namespace updraft
