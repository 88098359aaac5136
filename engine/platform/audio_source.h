#pragma once
// An object's audio source: a clip it can loop (music) and one-shot clips it plays. Without an
// audio output (no device) every call is silently nothing.
#include <string>

#include "engine/core/component.h"

namespace updraft {

class AudioSource : public Component {
public:
    std::string clip;  // file under assets/sounds
    bool loop = true;
    float volume = 1;  // 0..1

    static void describe(TypeBuilder<AudioSource>& t);

    void play();
    void stop();
    bool isPlaying() const;
    void playOneShot(const std::string& oneShotClip, float oneShotVolume);
};

}  // namespace updraft
