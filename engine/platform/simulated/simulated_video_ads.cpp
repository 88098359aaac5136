/*
 * Plays a pretend video as a countdown of real seconds, started by show, run down by update or cut
 * short by close; each change is recorded until takeEvents hands it over.
 */
#include "engine/platform/simulated/simulated_video_ads.h"

namespace updraft {

void SimulatedVideoAds::show() {
    if (!isReady()) return;
    secondsLeft_ = kVideoSeconds;
    events_.push_back("video shown");
}

void SimulatedVideoAds::update(float realSeconds) {
    if (!playing()) return;
    secondsLeft_ -= realSeconds;
    // Repeated float subtraction can leave a sliver above 0.
    if (secondsLeft_ <= 1e-6f) {
        secondsLeft_ = 0;
        events_.push_back("video ended");
    }
}

void SimulatedVideoAds::close() {
    if (!playing()) return;
    secondsLeft_ = 0;
    events_.push_back("video closed");
}

std::vector<std::string> SimulatedVideoAds::takeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

}  // namespace updraft
