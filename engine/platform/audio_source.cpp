/*
 * Forwards each call to the AudioOutput service, looked up anew every time. A changed clip, loop
 * or volume reaches the output only with the next play.
 */
#include "engine/platform/audio_source.h"

#include "engine/core/engine.h"
#include "engine/platform/audio.h"

namespace updraft {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume);
}

void AudioSource::play() {
    if (auto* out = engine().service<AudioOutput>())
        out->play(object().handle(), clip, loop, volume);
}

void AudioSource::stop() {
    if (auto* out = engine().service<AudioOutput>()) out->stop(object().handle());
}

bool AudioSource::isPlaying() const {
    auto* out = engine().service<AudioOutput>();
    // Without an output this is false, even right after play.
    return out && out->isPlaying(object().handle());
}

void AudioSource::playOneShot(const std::string& oneShotClip, float oneShotVolume) {
    // No object is passed, so a one-shot is not tied to this source.
    if (auto* out = engine().service<AudioOutput>()) out->playOneShot(oneShotClip, oneShotVolume);
}

}  // namespace updraft
