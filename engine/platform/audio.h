#pragma once
// Audio output that a backend supplies: looping sources per scene object and one-shot clips.
// Clips are named by their file under assets/sounds (e.g. "coin.wav").
#include <string>

#include "engine/core/handle.h"

namespace updraft {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts `clip` on the source of `object` (replacing what it played), looping or once.
    virtual void play(ObjectHandle object, const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(ObjectHandle object) = 0;
    virtual bool isPlaying(ObjectHandle object) const = 0;
    // Plays `clip` once at `volume` (0..1), over whatever else plays.
    virtual void playOneShot(const std::string& clip, float volume) = 0;
};

}  // namespace updraft
