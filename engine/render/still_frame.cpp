#include "engine/render/still_frame.h"

#include <utility>

namespace updraft::render {

bool StillFrame::mustDraw(FrameKey& key) {
    if (!enabled_) return true;
    if (haveLast_ && key == last_) return false;
    std::swap(last_, key);  // no copy on a frame that moves
    haveLast_ = true;
    return true;
}

}  // namespace updraft::render
