#pragma once
// When a frame's GL work is flushed to the driver in parts, decided from when frames start: in
// parts as it is sent when the frame is short of time (a rasteriser that starts on the first
// part finishes sooner), in one piece at its end when it has time to spare (which costs less: a software rasteriser's
// threads load and store their tiles once, a tile-based GPU renders its tiles once).
//   - No budget (frames as fast as they render): always short of time.
//   - A frame that starts more than kMissed budgets after the last one drawn missed its budget;
//     the frames of the next hold are sent in parts (kFirstHold frames, about two seconds).
//   - A miss within kTrialFrames frames in one piece after a hold doubles the next hold (up to
//     kLongestHold), so a frame rate that holds only in parts does not keep stuttering back to
//     one piece; a longer run in one piece starts again from kFirstHold.
namespace updraft::render {

class FlushInParts {
public:
    static constexpr double kMissed = 1.25;
    static constexpr int kFirstHold = 120;
    static constexpr int kLongestHold = 120 * 16;
    static constexpr int kTrialFrames = 600;

    // The time a frame may take, seconds; 0 for none.
    void setSeconds(double seconds) { seconds_ = seconds > 0 ? seconds : 0; }
    double seconds() const { return seconds_; }
    // At the start of a frame, `sinceLast` seconds after the start of the last one, which drew
    // a frame or not (a still one): true when this frame is short of time.
    bool shortOfTime(double sinceLast, bool lastDrawn);
    // Frames still to be sent in parts, and the hold a miss starts next (for tests).
    int holdLeft() const { return holdLeft_; }
    int nextHold() const { return hold_; }

private:
    double seconds_ = 0;
    int holdLeft_ = 0;
    int hold_ = kFirstHold;
    int onePiece_ = kTrialFrames;  // frames in one piece since the last hold ended
};

}  // namespace updraft::render
