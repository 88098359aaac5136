#pragma once
// The headless audio output: plays nothing, records what would have sounded, so scenarios can
// check which clips a run played.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/audio.h"

namespace updraft {

class RecordingAudioOutput : public AudioOutput {
public:
    void play(ObjectHandle object, const std::string& clip, bool loop, float volume) override;
    void stop(ObjectHandle object) override;
    bool isPlaying(ObjectHandle object) const override;
    void playOneShot(const std::string& clip, float volume) override;

    // The one-shot clips played since the last call, in order; the record is emptied.
    std::vector<std::string> takeOneShots();

private:
    // A looping source counts as playing until stopped; a single play never ends by itself.
    std::unordered_map<uint64_t, std::string> playing_;
    std::vector<std::string> oneShots_;
};

}  // namespace updraft
