#pragma once
// Scene atmosphere: while the object named "Player" is inside this object's trigger zone (its
// box collider), the scene's sky tint, directional light and, when `useFog` is on, its fog fade
// from their bright setting (the Environment's values when the scene starts) to the dark one
// below, and back once it leaves. Used for a valley in shade, a storm over part of a course,
// a street canyon.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace updraft {

class Environment;

class AtmosphereZone : public Component {
public:
    // The dark setting.
    Vec3 darkSkyTop{0.32f, 0.36f, 0.45f};
    Vec3 darkSkyHorizon{0.55f, 0.58f, 0.63f};
    Vec3 darkLight{0.45f, 0.45f, 0.5f};
    Vec3 darkAmbient{0.3f, 0.32f, 0.38f};
    bool useFog = false;
    Vec3 darkFogColor{0.55f, 0.58f, 0.63f};
    float darkFogStart = 60;  // world units from the camera
    float darkFogEnd = 500;
    float fadeSeconds = 1.5f;  // from one setting to the other, in game time

    static void describe(TypeBuilder<AtmosphereZone>& t);
    void onStart() override;
    void onFrame() override;

    // How dark it is now: 0 the bright setting, 1 the dark one.
    float darkness() const { return darkness_; }
    // Whether `point` (world units) lies inside the zone.
    bool contains(Vec3 point) const;

private:
    void apply(Environment& env) const;

    ObjectHandle environment_, player_;
    // The bright setting, read from the Environment when the scene starts.
    Vec3 skyTop_, skyHorizon_, light_, ambient_, fogColor_;
    float fogStart_ = 0, fogEnd_ = 0;
    bool fog_ = false;
    float darkness_ = 0;
};

}  // namespace updraft
