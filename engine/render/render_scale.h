#pragma once
// The 3D view's render scale: the share of the drawable's pixels (each way) the scene is drawn
// at, so that a phone's fill rate holds the frame rate. The GUI is always drawn at the
// drawable's full size (see Renderer::setSceneScale).
//
// The scale is `top` (the most worth drawing: a browser's device pixel ratio capped at 2, over
// the ratio) times a level between kLowestLevel and 1, adapted from the measured frame times:
//   - frames are taken in windows of at least kWindowFrames frames and kWindowSeconds; a
//     window's median frame time is its measure (a stall of a scene load does not count);
//   - a slow window (median over kSlow times the target) lowers the level at once, by as much
//     as the pixel count is over its budget (at least one step of kStep);
//   - fast windows (median within kFast times the target) for `upDelay` seconds raise it one
//     step; when the window after a raise is slow again, the level goes back and the next try
//     waits twice as long (up to kLongestUpDelay), so the scale does not hunt;
//   - the first window after a change is not judged (the new size settling in).
// Off (not adaptive), the level stays 1.
namespace updraft {

class RenderScale {
public:
    static constexpr float kLowestLevel = 0.5f;
    static constexpr float kStep = 0.05f;
    static constexpr int kWindowFrames = 20;
    static constexpr float kWindowSeconds = 0.25f;
    static constexpr float kSlow = 1.2f;
    static constexpr float kFast = 1.06f;
    static constexpr float kFirstUpDelay = 2.0f;     // seconds of fast frames before a raise
    static constexpr float kLongestUpDelay = 32.0f;  // after raises that failed

    // Whether the scale adapts under the player's choice: 1 (ADAPTIVE) adapts, 2 (FULL) never
    // does, and any other (0, AUTO) does where the platform adapts by default (the browser).
    static bool adapts(int choice, bool platformAdapts) {
        return choice == 1 || (choice != 2 && platformAdapts);
    }
    // `top`: the scale at level 1 (0 < top <= 1). Keeps the level.
    void setTop(float top);
    // Off: level 1, and frames are not measured. Turning it on starts from level 1.
    void setAdaptive(bool on);
    // The frame time to hold, seconds (1/60 by default; 1/30 with a 30 Hz cap).
    void setTargetFrameSeconds(float seconds);
    // One frame's real duration in seconds. True when the level changed.
    bool addFrame(float seconds);

    float scale() const { return top_ * level_; }
    float level() const { return level_; }
    float top() const { return top_; }
    bool adaptive() const { return adaptive_; }
    // Changes of level so far (for tests and the benchmark).
    int changes() const { return changes_; }
    // Seconds of frames since the level last changed.
    float secondsSinceChange() const { return sinceChange_; }
    // The browser's top: the device pixel ratio capped at 2, as a share of the ratio.
    static float topForPixelRatio(double ratio);

private:
    void judge(float median, float seconds);
    void change(float level);

    float top_ = 1, level_ = 1, target_ = 1.0f / 60.0f;
    bool adaptive_ = false;
    float window_[64] = {};
    int frames_ = 0;
    float windowSeconds_ = 0;
    bool settling_ = false;       // the window after a change is not judged
    bool raised_ = false;         // the last change was a raise, not yet judged
    float fastSeconds_ = 0;       // fast windows in a row
    float upDelay_ = kFirstUpDelay;
    float sinceChange_ = 0;
    int changes_ = 0;
};

}  // namespace updraft
