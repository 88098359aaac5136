/*
 * Turns measured frame durations into a render level. addFrame gathers a window and hands its
 * median to judge, which picks a level and passes it to change; change marks the next window as a
 * settling one, so the frames right after a new size decide nothing. The caller learns of a new
 * level from addFrame's return value.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace updraft {

namespace {

float quantised(float level) {
    float steps = std::round(level / RenderScale::kStep);
    return std::clamp(steps * RenderScale::kStep, RenderScale::kLowestLevel, 1.0f);
}

}  // namespace

float RenderScale::topForPixelRatio(double ratio) {
    // Also catches NaN, and keeps zero out of the division below.
    if (!(ratio > 0)) return 1;
    return static_cast<float>(std::min(ratio, 2.0) / ratio);
}

void RenderScale::setTop(float top) {
    top_ = std::clamp(top, 0.05f, 1.0f);
}

void RenderScale::setAdaptive(bool on) {
    if (on == adaptive_) return;
    adaptive_ = on;
    level_ = 1;
    frames_ = 0;
    windowSeconds_ = 0;
    fastSeconds_ = 0;
    upDelay_ = kFirstUpDelay;
    settling_ = true;
    raised_ = false;
    sinceChange_ = 0;
}

void RenderScale::setTargetFrameSeconds(float seconds) {
    if (seconds > 0) target_ = seconds;
}

bool RenderScale::addFrame(float seconds) {
    if (!adaptive_ || !(seconds > 0)) return false;
    sinceChange_ += seconds;
    // Past the array's 64 entries, durations still count towards the window's length but not its
    // median.
    if (frames_ < static_cast<int>(std::size(window_))) window_[frames_++] = seconds;
    windowSeconds_ += seconds;
    if (frames_ < kWindowFrames || windowSeconds_ < kWindowSeconds) return false;
    int n = frames_;
    std::nth_element(window_, window_ + n / 2, window_ + n);
    float median = window_[n / 2];
    float length = windowSeconds_;
    frames_ = 0;
    windowSeconds_ = 0;
    float before = level_;
    judge(median, length);
    return level_ != before;
}

void RenderScale::judge(float median, float seconds) {
    if (settling_) {
        settling_ = false;
        return;
    }
    // The settling window returned before this, so a raise is still marked when its first judged
    // window arrives.
    bool wasRaise = raised_;
    raised_ = false;
    if (median > target_ * kSlow) {
        fastSeconds_ = 0;
        if (wasRaise) upDelay_ = std::min(upDelay_ * 2, kLongestUpDelay);
        // The fill rate: time grows with the pixels, the square of the level.
        float wanted = level_ * std::sqrt(target_ / median);
        // Twice the target at level 1 wants 0.707, so 0.70; at the lowest level the clamp gives
        // the same level and change does nothing.
        change(quantised(std::min(wanted, level_ - kStep)));
        return;
    }
    if (median > target_ * kFast) {
        fastSeconds_ = 0;
        return;
    }
    if (wasRaise) upDelay_ = kFirstUpDelay;  // the raise held
    fastSeconds_ += seconds;
    if (fastSeconds_ >= upDelay_ && level_ < 1) {
        fastSeconds_ = 0;
        change(quantised(level_ + kStep));
        raised_ = true;
    }
}

void RenderScale::change(float level) {
    if (level == level_) return;
    level_ = level;
    settling_ = true;
    sinceChange_ = 0;
    ++changes_;
}

}  // namespace updraft
