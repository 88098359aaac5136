#pragma once
// The 3D view's render scale: the share of the drawable's pixels (each way) the scene is drawn
// at, so that a phone's fill rate holds the frame rate. The GUI is always drawn at the
// drawable's full size (see Renderer::setSceneScale).
//
// Adapting, the scale is one rung of a ladder: 1 (the drawable itself, no stretch pass), then
// `top` (a browser's device pixel ratio capped at 2, over the ratio: the pixels least worth
// drawing go first) times a level from 1 down to kLowestLevel in steps of kStep. A lower
// rung's smaller scene comes with a stretch pass over the whole drawable, which on some
// devices costs more than it saves, so a rung is kept only while it is measured faster than
// the rung above:
//   - frames are taken in windows of at least kWindowFrames frames and kWindowSeconds; a
//     window's median frame time is its measure (a stall of a scene load does not count);
//   - the first kSettleFrames frames after a change are not measured (the new size settling
//     in); the next kProbeFrames frames (or kProbeSeconds) are the probe, whose median is
//     compared with that of as many frames before the change (long enough that a burst of other work
//     on the device seldom decides it); a probe whose first kFirstLookFrames already show the
//     lower scale no faster ends there;
//   - a slow window (median over kSlow times the target), a probe's worth of frames after
//     the last change, probes down: by as much as the pixel
//     count is over its budget, at least one rung. The lower rung stays only when its median
//     is under (1 - kMargin) times the one above; otherwise the scale goes back and the next
//     probe down waits twice as long (from kFirstDelay up to kLongestDelay seconds);
//   - after `delay` seconds at a lower rung it probes one rung up, fast frames or not; the
//     upper rung stays unless the lower one was faster by kMargin (then back down, and the
//     next probe up waits twice as long; else the next probe down does, as after one that
//     failed), so a lower rung does not outstay its use.
// Off (not adaptive), the scale stays at `top`.
namespace updraft {

class RenderScale {
public:
    static constexpr float kLowestLevel = 0.5f;
    static constexpr float kStep = 0.05f;
    static constexpr int kWindowFrames = 20;
    static constexpr float kWindowSeconds = 0.25f;
    static constexpr float kSlow = 1.2f;
    static constexpr float kMargin = 0.08f;         // of a median: faster beyond the noise
    static constexpr int kSettleFrames = 4;
    static constexpr int kProbeFrames = 60;
    static constexpr int kFirstLookFrames = 8;
    static constexpr float kProbeSeconds = 2.0f;  // or as many seconds of slow frames
    static constexpr float kFirstDelay = 4.0f;      // seconds before a probe
    static constexpr float kLongestDelay = 64.0f;   // after probes that failed

    // Whether the scale adapts under the player's choice: 1 (ADAPTIVE) adapts, 2 (FULL) never
    // does, and any other (0, AUTO) does where the platform adapts by default (the browser).
    static bool adapts(int choice, bool platformAdapts) {
        return choice == 1 || (choice != 2 && platformAdapts);
    }
    // `top`: the scale of the first rung below the drawable (0 < top <= 1). Off, the scale.
    void setTop(float top);
    // Off: the scale is `top`, and frames are not measured. Turning it on starts at scale 1.
    void setAdaptive(bool on);
    // The frame time to hold, seconds (1/60 by default; 1/30 with a 30 Hz cap).
    void setTargetFrameSeconds(float seconds);
    // One frame's real duration in seconds. True when the scale changed.
    bool addFrame(float seconds);

    float scale() const { return adaptive_ ? rungScale(rung_) : top_; }
    // The scale as a share of `top` (above 1 at the drawable's full size when top < 1).
    float level() const { return scale() / top_; }
    float top() const { return top_; }
    bool adaptive() const { return adaptive_; }
    // Changes of scale so far (for tests and the benchmark).
    int changes() const { return changes_; }
    // Seconds of frames since the scale last changed.
    float secondsSinceChange() const { return sinceChange_; }
    // The browser's top: the device pixel ratio capped at 2, as a share of the ratio.
    static float topForPixelRatio(double ratio);

private:
    enum class Probe { None, Down, Up };
    // Rung 0 is scale 1; the last is top * kLowestLevel.
    float rungScale(int rung) const;
    int rungs() const;
    void judge(float median);
    void move(int rung, Probe probe);

    float top_ = 1, target_ = 1.0f / 60.0f;
    bool adaptive_ = false;
    int rung_ = 0;
    float window_[kProbeFrames] = {};
    int frames_ = 0;
    float recent_[kProbeFrames] = {};  // the last frames measured at this scale, a ring
    int recentCount_ = 0, recentNext_ = 0;
    float recentSeconds_ = 0;
    float windowSeconds_ = 0;
    bool settling_ = false;  // the frames after a change are not measured
    int settled_ = 0;
    Probe probe_ = Probe::None;
    int probeFrom_ = 0;        // the rung before the probe
    float probeFromMedian_ = 0;
    // Seconds after the last change a probe waits for.
    float downDelay_ = 0, upDelay_ = kFirstDelay;
    float sinceChange_ = 0;
    int changes_ = 0;
};

}  // namespace updraft
