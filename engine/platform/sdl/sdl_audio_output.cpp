/*
 * Plays clips through SDL_mixer on two groups of channels: one where each sounding object owns a
 * channel, and one for one-shots that nobody owns. Clips are loaded at first use, kept by name and
 * stamped with the frame of their latest request, which releaseUsedBefore later goes by. Before
 * open succeeds, play only notes what each object wants; open then starts those notes. Calls to
 * update silence objects that have died and follow the game's covered state.
 */
#include "engine/platform/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

namespace {

// Runs `fn` with standard error sent nowhere: ALSA prints a screenful there when a machine has
// no sound card, before SDL reports the failure that we log in one line.
template <class F>
bool quietly(F fn) {
    // Flushed on both sides of the call, so text buffered earlier still reaches the real standard
    // error and text buffered by fn does not.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    // If either descriptor could not be had, fn still runs, only with its messages visible.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    bool ok = fn();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return ok;
}

// These are channels 0 to 15; the one-shots use 16 to 31. Objects and one-shots therefore never
// take each other's channels.
constexpr int kSourceChannels = 16;   // kept for objects' sources
constexpr int kOneShotChannels = 16;  // shared by one-shot clips
}  // namespace

struct SdlAudioOutput::Impl {
    std::string dir;
    const Engine& engine;
    bool open = false;
    bool paused = false;  // every channel, while the game is covered by a full-screen ad
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // null: missing (logged once)
        // The engine's frame count at the latest request, not at the end of the sound.
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Clip> clips;
    // Indexed by channel number. A handle with slot 0 means that nobody owns the channel.
    ObjectHandle channelOwner[kSourceChannels];
    // Sources asked to play before the device opened: they start when it does.
    struct Waiting {
        ObjectHandle object;
        std::string clip;
        bool loop;
        float volume;
    };
    std::vector<Waiting> waiting;

    Impl(std::string d, const Engine& e) : dir(std::move(d)), engine(e) {}

    // Loads the clip on its first request. A failed load is stored as a null chunk, so the file is
    // not tried and logged again at each play while the entry lasts. The device must be open,
    // because SDL_mixer converts the samples to its format on loading.
    Mix_Chunk* clip(const std::string& name) {
        auto it = clips.find(name);
        if (it == clips.end()) {
            Clip c;
            std::string path = (std::filesystem::path(dir) / name).string();
            c.chunk = Mix_LoadWAV(path.c_str());
            if (!c.chunk)
                logLine("audio: cannot load " + safeQuote(path) + ": " + safeQuote(Mix_GetError()));
            it = clips.emplace(name, c).first;
        }
        it->second.lastUsed = engine.frameCount();
        return it->second.chunk;
    }

    // The slot check keeps an empty handle from matching the channels nobody owns.
    int channelOf(ObjectHandle object) const {
        for (int i = 0; i < kSourceChannels; ++i)
            if (channelOwner[i] == object && object.slot != 0) return i;
        return -1;
    }

    // A channel can be taken when its owner is gone or its sound has ended. It is halted first,
    // since a dead owner's loop may still be running, and returned without an owner. A paused
    // channel still counts as playing and is left alone.
    int freeChannel() {
        for (int i = 0; i < kSourceChannels; ++i)
            if (!channelOwner[i].get() || !Mix_Playing(i)) {
                if (channelOwner[i].slot != 0) Mix_HaltChannel(i);
                channelOwner[i] = {};
                return i;
            }
        return -1;
    }
};

SdlAudioOutput::SdlAudioOutput(std::string soundsDir, const Engine& engine)
    : impl_(std::make_unique<Impl>(std::move(soundsDir), engine)) {}

// The channels stop before their chunks are freed, and the chunks go before the device closes. If
// the device never opened, no clip was loaded and there is nothing to undo.
SdlAudioOutput::~SdlAudioOutput() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : impl_->clips)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Tries the default driver, then SDL's dummy one. With the dummy this still returns true, so
// callers go on as if there were sound.
bool SdlAudioOutput::open() {
    auto tryOpen = [](const char* driver) {
        if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // A buffer of 1024 sample frames at 44100 Hz holds about 23 ms of sound.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        // Undoes the start, so the next attempt begins with its own driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    };
    if (quietly([&] { return tryOpen(nullptr); })) {
        impl_->open = true;
    } else {
        // SDL_mixer does not fall back by itself when the default device fails (no ALSA
        // card on a build machine): sounds then play to nowhere, at the right pace.
        std::string reason = SDL_GetError();
        impl_->open = tryOpen("dummy");
        logLine("audio: no sound device (" + reason + "); " +
                (impl_->open ? "playing silently" : "no audio at all"));
    }
    if (!impl_->open) return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
    Mix_ReserveChannels(kSourceChannels);
    // The device counts as open by now, so the play calls below go to channels and add nothing to
    // this list. Objects destroyed while waiting are skipped.
    std::vector<Impl::Waiting> waiting = std::move(impl_->waiting);
    impl_->waiting.clear();
    for (const Impl::Waiting& w : waiting)
        if (w.object.get()) play(w.object, w.clip, w.loop, w.volume);
    return true;
}

bool SdlAudioOutput::isOpen() const {
    return impl_->open;
}

void SdlAudioOutput::play(ObjectHandle object, const std::string& clipName, bool loop,
                          float volume) {
    if (!impl_->open) {
        // One wish per object: a later play replaces the earlier one, as it would on an open
        // device.
        std::erase_if(impl_->waiting, [&](const Impl::Waiting& w) { return w.object == object; });
        impl_->waiting.push_back({object, clipName, loop, volume});
        return;
    }
    Mix_Chunk* chunk = impl_->clip(clipName);
    int channel = impl_->channelOf(object);
    if (channel >= 0) {
        // An object has one channel, so a new clip cuts off its old one and reuses the channel.
        Mix_HaltChannel(channel);
    } else {
        channel = impl_->freeChannel();
        if (channel < 0) return;  // every source channel busy
    }
    // Checked after the halt: asking for a missing clip still silences what the object was
    // playing.
    if (!chunk) return;
    impl_->channelOwner[channel] = object;
    // SDL_mixer's full volume is 128, so 0.5 becomes 64. It is set before the start, as for
    // one-shots.
    Mix_Volume(channel, static_cast<int>(clamp01(volume) * MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

// Also removes a waiting play, which would otherwise start when the device opens.
void SdlAudioOutput::stop(ObjectHandle object) {
    std::erase_if(impl_->waiting, [&](const Impl::Waiting& w) { return w.object == object; });
    if (!impl_->open) return;
    int channel = impl_->channelOf(object);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        impl_->channelOwner[channel] = {};
    }
}

// Before the device opens, a waiting play counts as playing.
bool SdlAudioOutput::isPlaying(ObjectHandle object) const {
    if (!impl_->open) {
        return std::any_of(impl_->waiting.begin(), impl_->waiting.end(),
                           [&](const Impl::Waiting& w) { return w.object == object; });
    }
    int channel = impl_->channelOf(object);
    return channel >= 0 && Mix_Playing(channel);
}

// One-shots asked for before the device opens are dropped, not kept for later. The same happens
// when all 16 of their channels are busy.
void SdlAudioOutput::playOneShot(const std::string& clipName, float volume) {
    if (!impl_->open) return;
    Mix_Chunk* chunk = impl_->clip(clipName);
    if (!chunk) return;
    // The volume is set on an idle channel before it starts, so no sample plays too loud.
    for (int c = kSourceChannels; c < kSourceChannels + kOneShotChannels; ++c) {
        if (Mix_Playing(c)) continue;
        Mix_Volume(c, static_cast<int>(clamp01(volume) * MIX_MAX_VOLUME));
        Mix_PlayChannel(c, chunk, 0);
        return;
    }
}

void SdlAudioOutput::update() {
    if (!impl_->open) return;
    // A covered game is a paused app: its sounds hold where they are until it comes back.
    if (bool paused = impl_->engine.covered(); paused != impl_->paused) {
        impl_->paused = paused;
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }
    // Without this a looping clip would outlive its destroyed object.
    for (int i = 0; i < kSourceChannels; ++i) {
        if (impl_->channelOwner[i].slot != 0 && !impl_->channelOwner[i].get()) {
            Mix_HaltChannel(i);
            impl_->channelOwner[i] = {};
        }
    }
}

// Frees clips last asked for before the stamp and returns how many entries went. The comparison is
// strict: with stamp 120, a clip used at frame 119 may go and one used at 120 stays. Entries of
// missing clips go too, so their files are tried again at the next request.
int SdlAudioOutput::releaseUsedBefore(uint64_t stamp) {
    if (!impl_->open) return 0;
    int freed = 0;
    const int channels = kSourceChannels + kOneShotChannels;
    for (auto it = impl_->clips.begin(); it != impl_->clips.end();) {
        Mix_Chunk* chunk = it->second.chunk;
        bool playing = false;
        // A long loop may have been requested many frames ago and still sound, so age alone does
        // not decide. Both channel groups are searched, because a chunk is shared by everything
        // that plays it.
        for (int c = 0; c < channels && chunk; ++c)
            playing = playing || (Mix_Playing(c) && Mix_GetChunk(c) == chunk);
        if (it->second.lastUsed < stamp && !playing) {
            if (chunk) Mix_FreeChunk(chunk);
            it = impl_->clips.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

}  // namespace updraft
