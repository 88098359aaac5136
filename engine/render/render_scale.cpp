#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace updraft {

float RenderScale::topForPixelRatio(double ratio) {
    // Also catches NaN, and keeps zero out of the division below.
    if (!(ratio > 0)) return 1;
    return static_cast<float>(std::min(ratio, 2.0) / ratio);
}

int RenderScale::rungs() const {
    // top * level for each level step; at top 1 the first of them is the drawable itself.
    int levels = static_cast<int>(std::lround((1 - kLowestLevel) / kStep)) + 1;
    return top_ < 1 ? levels + 1 : levels;
}

float RenderScale::rungScale(int rung) const {
    if (top_ < 1) {
        if (rung == 0) return 1;
        --rung;
    }
    return top_ * (1 - kStep * static_cast<float>(rung));
}

void RenderScale::setTop(float top) {
    float clamped = std::clamp(top, 0.05f, 1.0f);
    if (clamped == top_) return;
    // The same scale's rung under the new ladder, or the nearest below it.
    float was = scale();
    top_ = clamped;
    int rung = 0;
    while (rung + 1 < rungs() && rungScale(rung) > was + 1e-4f) ++rung;
    rung_ = rung;
}

void RenderScale::setAdaptive(bool on) {
    if (on == adaptive_) return;
    adaptive_ = on;
    rung_ = 0;
    frames_ = 0;
    windowSeconds_ = 0;
    recentCount_ = recentNext_ = 0;
    recentSeconds_ = 0;
    settling_ = true;
    settled_ = 0;
    probe_ = Probe::None;
    downDelay_ = 0;
    upDelay_ = kFirstDelay;
    sinceChange_ = 0;
}

void RenderScale::setTargetFrameSeconds(float seconds) {
    if (seconds > 0) target_ = seconds;
}

bool RenderScale::addFrame(float seconds) {
    if (!adaptive_ || !(seconds > 0)) return false;
    sinceChange_ += seconds;
    if (settling_) {
        // The new size's first frames (its target made, the driver's caches warmed) are not
        // measured.
        if (++settled_ >= kSettleFrames) settling_ = false;
        return false;
    }
    if (frames_ < static_cast<int>(std::size(window_))) window_[frames_++] = seconds;
    windowSeconds_ += seconds;
    if (recentCount_ == kProbeFrames) recentSeconds_ -= recent_[recentNext_];
    recent_[recentNext_] = seconds;
    recentSeconds_ += seconds;
    recentNext_ = (recentNext_ + 1) % kProbeFrames;
    recentCount_ = std::min(recentCount_ + 1, kProbeFrames);
    // A probe is looked at from its first few frames: one that already speaks for the higher
    // scale (the lower one not faster at all) ends there, so a failed probe costs little;
    // keeping the lower one takes the whole probe.
    bool probing = probe_ != Probe::None;
    if (frames_ < (probing ? kFirstLookFrames : kWindowFrames) ||
        (!probing && windowSeconds_ < kWindowSeconds))
        return false;
    int n = frames_;
    std::nth_element(window_, window_ + n / 2, window_ + n);
    float median = window_[n / 2];
    if (probing && n < kProbeFrames && windowSeconds_ < kProbeSeconds) {
        bool higherWins =
            probe_ == Probe::Down ? median >= probeFromMedian_ : median <= probeFromMedian_;
        if (!higherWins) return false;
    }
    frames_ = 0;
    windowSeconds_ = 0;
    int before = rung_;
    judge(median);
    return rung_ != before;
}

void RenderScale::judge(float median) {
    if (probe_ != Probe::None) {
        Probe probe = probe_;
        probe_ = Probe::None;
        // The lower of the two rungs measured, and whether it was faster beyond the noise.
        float lower = probe == Probe::Down ? median : probeFromMedian_;
        float upper = probe == Probe::Down ? probeFromMedian_ : median;
        bool lowerFaster = lower < upper * (1 - kMargin);
        if (probe == Probe::Down) {
            if (lowerFaster) {
                downDelay_ = 0;  // a further step down may help too
                return;
            }
            downDelay_ = std::clamp(downDelay_ * 2, kFirstDelay, kLongestDelay);
            move(probeFrom_, Probe::None);
        } else {
            if (!lowerFaster) {
                // Frames back within the target: the load went, the next rung is tried soon.
                if (median <= target_ * kSlow) upDelay_ = kFirstDelay;
                // The lower rung was not faster after all: as for a probe down that failed.
                downDelay_ = std::clamp(downDelay_ * 2, kFirstDelay, kLongestDelay);
                return;
            }
            upDelay_ = std::min(upDelay_ * 2, kLongestDelay);
            move(probeFrom_, Probe::None);
        }
        return;
    }
    // A probe down is compared with a whole probe's worth of frames at this rung.
    if (median > target_ * kSlow && rung_ + 1 < rungs() && sinceChange_ >= downDelay_ &&
        (recentCount_ == kProbeFrames || recentSeconds_ >= kProbeSeconds)) {
        // The fill rate: time grows with the pixels, the square of the scale.
        float wanted = rungScale(rung_) * std::sqrt(target_ / median);
        int rung = rung_ + 1;
        while (rung + 1 < rungs() && rungScale(rung) > wanted + 1e-4f) ++rung;
        move(rung, Probe::Down);
        return;
    }
    if (rung_ > 0 && sinceChange_ >= upDelay_) {
        move(rung_ - 1, Probe::Up);
    }
}

void RenderScale::move(int rung, Probe probe) {
    probe_ = probe;
    probeFrom_ = rung_;
    // The measure of the rung left: its last frames.
    std::nth_element(recent_, recent_ + recentCount_ / 2, recent_ + recentCount_);
    probeFromMedian_ = recent_[recentCount_ / 2];
    recentCount_ = recentNext_ = 0;
    recentSeconds_ = 0;
    rung_ = rung;
    settling_ = true;
    settled_ = 0;
    frames_ = 0;
    windowSeconds_ = 0;
    sinceChange_ = 0;
    ++changes_;
}

}  // namespace updraft
