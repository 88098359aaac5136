#pragma once
// A level opens with the chase camera already where it settles: on the first frame that the
// camera has something to follow, before its follow step, this puts it behind and above the
// followed object at the follow's distance and height, looking at it, so the first picture
// shows the glider from behind instead of a sweep in from the scene's camera pose.
#include "engine/core/component.h"

namespace updraft {

class CameraOpening : public Component {
public:
    static void describe(TypeBuilder<CameraOpening>& t);
    void onFrame() override;

private:
    bool placed = false;
};

}  // namespace updraft
