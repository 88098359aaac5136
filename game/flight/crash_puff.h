#pragma once
// The moment of a break or crash, on the wreck (the glider's break-apart child): when it is
// first shown its pieces are thrown out sideways, off the line the camera looks along, the
// glider's own wing and frame (its first two children) are no longer drawn, and a puff of dust
// (the translucent children of `puff`) swells and fades over `seconds` of game time, then
// hides.
#include <vector>

#include "engine/core/component.h"

namespace updraft {

class CrashPuff : public Component {
public:
    ObjectHandle puff;      // the dust cloud; its children carry translucent renderers
    float seconds = 1.2f;   // how long the puff lasts, game time
    float growth = 3.5f;    // how many times its size it ends at
    float throwSpeed = 5;   // sideways speed given to the pieces, world units a second

    static void describe(TypeBuilder<CrashPuff>& t);
    void onFrame() override;

private:
    void throwPieces();

    bool thrown = false;
    float age = 0;
    std::vector<float> opacities_;  // the puff's children's, as the scene set them
};

}  // namespace updraft
