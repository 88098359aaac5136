#pragma once
// The video ads of desktop and headless runs: ready or not as the command line or script says;
// a shown video plays for a few seconds of real time and ends by itself, or the player closes
// it sooner.
#include <string>
#include <vector>

#include "engine/platform/video_ads.h"

namespace updraft {

class SimulatedVideoAds : public VideoAds {
public:
    static constexpr float kVideoSeconds = 5;  // real seconds a video plays

    bool isReady() const override { return ready_ && !playing(); }
    void show() override;

    // --- The simulation's controls (main thread) ---
    void setReady(bool ready) { ready_ = ready; }
    // Plays one frame of real time.
    void update(float realSeconds);
    // The player closes the video.
    void close();

    bool playing() const { return secondsLeft_ > 0; }
    // Real seconds left of the playing video.
    float secondsLeft() const { return secondsLeft_; }
    // "video shown", "video ended", "video closed" since the last call; the record empties.
    std::vector<std::string> takeEvents();

private:
    bool ready_ = true;
    float secondsLeft_ = 0;
    std::vector<std::string> events_;
};

}  // namespace updraft
