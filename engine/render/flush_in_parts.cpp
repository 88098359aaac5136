/*
 * Chooses parts or one piece by counting held frames down and one-piece frames up.
 */
#include "engine/render/flush_in_parts.h"

#include <algorithm>

namespace updraft::render {

bool FlushInParts::shortOfTime(double sinceLast, bool lastDrawn) {
    if (seconds_ <= 0) return true;
    if (lastDrawn && sinceLast > seconds_ * kMissed && holdLeft_ == 0) {
        // A miss after 50 one-piece frames turns a hold of 120 into 240.
        hold_ = onePiece_ < kTrialFrames ? std::min(hold_ * 2, kLongestHold) : kFirstHold;
        holdLeft_ = hold_;
    }
    if (holdLeft_ > 0) {
        --holdLeft_;
        onePiece_ = 0;
        return true;
    }
    ++onePiece_;
    return false;
}

}  // namespace updraft::render
