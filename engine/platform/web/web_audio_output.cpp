#include "engine/platform/web/web_audio_output.h"

#include <emscripten/emscripten.h>

namespace updraft {

namespace {

// The page's sound: one AudioContext, decoded clips by path, a playing source by slot. The
// context is made at the first touch (web_page.js), as making one stalls the page for a long
// moment; clips are decoded before it by a context that plays nothing, so music waiting for the
// touch starts with it.
// clang-format off
EM_JS(void, webAudioPlay, (int slot, const char* pathPtr, int loop, float volume), {
    var audio = Module.audio || (Module.audio = {clips: {}, sources: {}});
    var Decoder = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!audio.context && !Decoder) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio.context = new Context();
    }
    // Before the first touch unlocks the sound (web_page.js) a one-shot is dropped, not kept
    // to sound late with every other; music waits and starts with the unlock.
    if (!slot && !(audio.context && audio.context.state === 'running')) return;
    var path = UTF8ToString(pathPtr);
    var old = slot ? audio.sources[slot] : null;
    if (old) {
        try { if (old.node) old.node.stop(); } catch (e) { console.log('audio: a clip did not stop (' + e + ')'); }
        delete audio.sources[slot];
    }
    var entry = {node: null, ended: false};
    if (slot) audio.sources[slot] = entry;
    var start = function(buffer) {
        if (entry.ended || (slot && audio.sources[slot] !== entry)) return;
        if (!audio.context) { (audio.untilTouch || (audio.untilTouch = [])).push(function () { start(buffer); }); return; }
        var node = audio.context.createBufferSource();
        node.buffer = buffer;
        node.loop = !!loop;
        var gain = audio.context.createGain();
        gain.gain.value = Math.max(0, Math.min(1, volume));
        node.connect(gain).connect(audio.context.destination);
        node.onended = function() { entry.ended = true; };
        entry.node = node;
        node.start();
    };
    var clip = audio.clips[path];
    if (!clip) {
        var bytes;
        try { bytes = FS.readFile(path); } catch (e) {
            console.log('audio: no clip ' + path);
            audio.clips[path] = clip = {failed: true};
        }
        if (bytes) {
            clip = audio.clips[path] = {buffer: null, waiting: []};
            var decoder = audio.context || audio.decoder || (audio.decoder = new Decoder(1, 1, 44100));
            decoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length),
                function(buffer) {
                    clip.buffer = buffer;
                    clip.waiting.forEach(function(f) { f(buffer); });
                    clip.waiting = [];
                },
                function() { clip.failed = true; console.log('audio: cannot decode ' + path); });
        }
    }
    if (clip.failed) { entry.ended = true; return; }
    if (clip.buffer) start(clip.buffer); else clip.waiting.push(start);
});

EM_JS(void, webAudioStop, (int slot), {
    var audio = Module.audio;
    var entry = audio && audio.sources[slot];
    if (!entry) return;
    entry.ended = true;
    if (entry.node) { try { entry.node.stop(); } catch (e) { console.log('audio: a clip did not stop (' + e + ')'); } }
    delete audio.sources[slot];
});

EM_JS(int, webAudioIsPlaying, (int slot), {
    var entry = Module.audio && Module.audio.sources[slot];
    return entry && !entry.ended ? 1 : 0;
});
// clang-format on

}  // namespace

WebAudioOutput::~WebAudioOutput() {
    for (auto& [slot, handle] : sources_) webAudioStop(static_cast<int>(slot));
}

void WebAudioOutput::play(ObjectHandle object, const std::string& clip, bool loop, float volume) {
    if (!object) return;
    sources_[object.slot] = object;
    webAudioPlay(static_cast<int>(object.slot), (soundsDir_ + "/" + clip).c_str(), loop, volume);
}

void WebAudioOutput::stop(ObjectHandle object) {
    if (sources_.erase(object.slot) > 0) webAudioStop(static_cast<int>(object.slot));
}

bool WebAudioOutput::isPlaying(ObjectHandle object) const {
    auto it = sources_.find(object.slot);
    return it != sources_.end() && it->second.generation == object.generation &&
           webAudioIsPlaying(static_cast<int>(object.slot));
}

void WebAudioOutput::playOneShot(const std::string& clip, float volume) {
    webAudioPlay(0, (soundsDir_ + "/" + clip).c_str(), false, volume);
}

// clang-format off
EM_JS(void, webAudioHold, (int held), {
    var audio = Module.audio;
    if (!audio) return;
    audio.held = !!held;  // a touch does not start it again meanwhile (web_page.js)
    if (!audio.context) return;
    if (held) audio.context.suspend(); else audio.context.resume();
});
// clang-format on

void WebAudioOutput::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    webAudioHold(held ? 1 : 0);
}

void WebAudioOutput::update() {
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second) {
            ++it;
        } else {
            webAudioStop(static_cast<int>(it->first));
            it = sources_.erase(it);
        }
    }
}

}  // namespace updraft
