/*
 * Keeps the current clip per object and a list of one-shots, and makes no sound.
 */
#include "engine/platform/headless/recording_audio.h"

namespace updraft {

namespace {

uint64_t key(ObjectHandle object) {
    // Slot 2, generation 3 gives 0x200000003, so a reused slot with a new generation gets its own
    // entry.
    return (static_cast<uint64_t>(object.slot) << 32) | object.generation;
}

}  // namespace

void RecordingAudioOutput::play(ObjectHandle object, const std::string& clip, bool, float) {
    // Playing again replaces the object's entry.
    playing_[key(object)] = clip;
}

void RecordingAudioOutput::stop(ObjectHandle object) {
    // Stopping an object that has no entry changes nothing.
    playing_.erase(key(object));
}

bool RecordingAudioOutput::isPlaying(ObjectHandle object) const {
    return playing_.count(key(object)) > 0;
}

void RecordingAudioOutput::playOneShot(const std::string& clip, float) {
    oneShots_.push_back(clip);
}

std::vector<std::string> RecordingAudioOutput::takeOneShots() {
    std::vector<std::string> taken;
    taken.swap(oneShots_);
    return taken;
}

}  // namespace updraft
