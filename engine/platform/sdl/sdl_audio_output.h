#pragma once
// Audio through SDL_mixer: each object's source gets a channel of its own, one-shot clips share
// the rest. Clips are decoded from assets/sounds on first use and cached. Without a sound
// device it falls back to SDL's silent "dummy" driver, and failing that every call does
// nothing: the game goes on either way.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/audio.h"

namespace updraft {

class Engine;

class SdlAudioOutput : public AudioOutput {
public:
    // Clips come from `soundsDir`; uses are stamped with `engine`'s frame count.
    SdlAudioOutput(std::string soundsDir, const Engine& engine);
    ~SdlAudioOutput() override;

    // Opens the device (or the dummy one); false when no sound at all is possible. Sources
    // asked to play before it opened start then; one-shot clips before it are not heard.
    bool open();
    bool isOpen() const;

    void play(ObjectHandle object, const std::string& clip, bool loop, float volume) override;
    void stop(ObjectHandle object) override;
    bool isPlaying(ObjectHandle object) const override;
    void playOneShot(const std::string& clip, float volume) override;

    // Once a frame: silences the sources of objects that are gone; pauses every sound while
    // the game is covered by a full-screen ad and resumes them after.
    void update();
    // Frees clips last used before frame `stamp` that nothing plays; returns how many.
    int releaseUsedBefore(uint64_t stamp);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace updraft
