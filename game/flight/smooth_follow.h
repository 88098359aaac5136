#pragma once
// The chase camera: after every frame's work it sits `distance` behind and `height` above the
// followed object, turning with its heading and height smoothly, and looks at it.
#include "engine/core/component.h"

namespace updraft {

class SmoothFollow : public Component {
public:
    ObjectHandle target;        // the object followed
    float distance = 10;        // horizontal, world units
    float height = 5;           // above the target, world units
    float heightDamping = 2;    // per second
    float rotationDamping = 3;  // per second

    static void describe(TypeBuilder<SmoothFollow>& t);
    void onStart() override;
    void onAfterFrame() override;

    void SetTarget(ObjectHandle obj) { target = obj; }
    void SetDistance(float dis) { distance = dis; }
};

}  // namespace updraft
