#include "engine/render/frames_in_flight.h"

#include <algorithm>

#include "engine/core/log.h"

namespace updraft::render {

FramesInFlight::~FramesInFlight() {
    while (count_ > 0) dropOldest();
}

void FramesInFlight::dropOldest() {
    gl::DeleteSync(fences_[0]);
    std::move(fences_ + 1, fences_ + count_, fences_);
    fences_[--count_] = nullptr;
    waitingSince_ = -1;
}

bool FramesInFlight::roomForFrame(double now) {
    while (count_ > 0) {
        // Only "not yet" keeps the frame waiting (a lost context answers nothing). The status
        // is asked, not waited for: a wait's 64-bit timeout has no place in the browser's calls.
        GLint status = GL_SIGNALED;
        gl::GetSynciv(fences_[0], GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_UNSIGNALED) {
            signalled_ = true;
            dropOldest();
            continue;
        }
        if (count_ < kFrames) return true;
        if (waitingSince_ < 0) waitingSince_ = now;
        if (now - waitingSince_ < kLongestWait) return false;
        // Fences that signalled before: one slow frame (a shader compiled, a picture uploaded),
        // which must not end the pacing for good.
        if (signalled_) {
            dropOldest();
            return true;
        }
        logLine("render: a frame's GPU work was not done after 0.5 s; frames go on unpaced");
        off_ = true;
        while (count_ > 0) dropOldest();
    }
    return true;
}

void FramesInFlight::sent() {
    if (off_) return;
    GLsync fence = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) return;
    if (count_ == kFrames) dropOldest();
    fences_[count_++] = fence;
}

}  // namespace updraft::render
