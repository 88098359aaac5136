#pragma once
// Audio through the browser's Web Audio: each object's source is a buffer source of its own,
// one-shot clips start one each. Clips are read from the packed assets/sounds and decoded by
// the browser on first use; a clip asked for before it is decoded starts once it is. Browsers
// keep sound off until the player first touches the page (see web_page.js).
#include <string>
#include <unordered_map>

#include "engine/platform/audio.h"

namespace updraft {

class WebAudioOutput : public AudioOutput {
public:
    // Clips come from `soundsDir` in the page's file system.
    explicit WebAudioOutput(std::string soundsDir) : soundsDir_(std::move(soundsDir)) {}
    ~WebAudioOutput() override;

    void play(ObjectHandle object, const std::string& clip, bool loop, float volume) override;
    void stop(ObjectHandle object) override;
    bool isPlaying(ObjectHandle object) const override;
    void playOneShot(const std::string& clip, float volume) override;

    // Once a frame: silences the sources of objects that are gone.
    void update();
    // Holds every sound where it is (the game is covered by a full-screen ad), or lets go.
    void setHeld(bool held);

private:
    std::string soundsDir_;
    bool held_ = false;
    std::unordered_map<uint32_t, ObjectHandle> sources_;  // by the object's slot
};

}  // namespace updraft
