/*
 * Moves the object it is attached to after a followed target, easing its heading and height while
 * keeping the horizontal distance fixed. onStart sets the distance and height for modes 1 and 2;
 * other modes keep the values the fields already hold. onAfterFrame reads the camera's current
 * pose as the starting point for each easing step, so the pose itself carries the smoothing from
 * frame to frame.
 */
#include "game/flight/smooth_follow.h"

#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "game/course/settings_keys.h"

namespace updraft {

void SmoothFollow::describe(TypeBuilder<SmoothFollow>& t) {
    t.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .message("SetTarget", &SmoothFollow::SetTarget)
        .message("SetDistance", &SmoothFollow::SetDistance);
}

void SmoothFollow::onStart() {
    int mode = engine().settings().getInt(keys::kMode);
    if (mode == 1) {
        distance = 4.5f;
        height = 2.58f;
    } else if (mode == 2) {
        distance = 3.5f;
        height = 1.7f;
    }
    if (auto* device = engine().service<DeviceServices>()) device->keepScreenAwake();
}

void SmoothFollow::onAfterFrame() {
    SceneObject* followed = target.get();
    // With no target to follow, the camera stays where it is.
    if (!followed) return;
    float dt = engine().deltaTime();
    SceneObject& cam = object();
    Vec3 targetPos = followed->position();
    float wantedAngle = followed->euler().y;
    float wantedHeight = targetPos.y + height;
    float angle = lerpAngle(cam.euler().y, wantedAngle, rotationDamping * dt);
    // Closes a share of the remaining gap each frame: with a damping of 2 and a frame of 0.02 s, 4
    // percent of it.
    float camHeight = lerp(cam.position().y, wantedHeight, heightDamping * dt);
    Vec3 pos = targetPos - (angleAxis(angle, Vec3::up()) * Vec3::forward()) * distance;
    // The offset above is purely horizontal, so pos.y was the target's own height until this line.
    pos.y = camHeight;
    cam.setPosition(pos);
    Quat look = lookRotation(targetPos - pos, Vec3::up());
    cam.setRotation(slerp(cam.rotation(), look, dt * rotationDamping * 50));
}

}  // namespace updraft
