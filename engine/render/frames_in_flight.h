#pragma once
// Holds the frames whose GL work is sent but not yet done to kFrames. A browser may let the
// page's animation frames run ahead of its GPU process until a command buffer holds a second
// of frames: input then waits behind all of them, and the page's own frame times (which the
// render scale adapts by) come in bursts and stalls that say nothing of what a frame costs.
// At the limit an animation frame is left out, and the GPU still has frames queued: a browser
// tells of a fence's end a frame or two late, and with two in flight its GPU process waited
// (a fifth fewer frames on Mesa's software GL through ANGLE).
#include "engine/render/gl_api.h"

namespace updraft::render {

class FramesInFlight {
public:
    static constexpr int kFrames = 4;
    // Seconds one frame's fence may keep the next waiting. Past it the frame goes on; when no
    // fence has signalled yet, the fences are taken for ones that never do, and frames go on
    // without the limit.
    static constexpr double kLongestWait = 0.5;

    FramesInFlight() = default;
    ~FramesInFlight();
    FramesInFlight(const FramesInFlight&) = delete;
    FramesInFlight& operator=(const FramesInFlight&) = delete;

    // At the start of a frame, `now` in seconds: whether it may send GL work.
    bool roomForFrame(double now);
    // The frame's GL work is all sent.
    void sent();

private:
    void dropOldest();

    GLsync fences_[kFrames] = {};  // oldest first
    int count_ = 0;
    double waitingSince_ = -1;  // when the oldest fence was first found not done
    bool signalled_ = false;  // a fence was seen done
    bool off_ = false;        // no fence signalled in kLongestWait
};

}  // namespace updraft::render
