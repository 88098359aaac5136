#pragma once
// A headless run's sound and device services, recorded (what would have sounded, the links
// opened) and provided to the engine both as the services and as their recording kinds, which
// the scenario runner reads for the dump. Lives as long as the run.
#include "engine/core/engine.h"
#include "engine/gui/picture_store.h"
#include "engine/platform/headless/recording_audio.h"
#include "engine/platform/headless/recording_device.h"

namespace updraft {

class RecordingServices {
public:
    RecordingServices(Engine& engine, PictureStore& pictures) : device_(engine, pictures) {
        engine.provide<AudioOutput>(&audio_);
        engine.provide<RecordingAudioOutput>(&audio_);
        engine.provide<DeviceServices>(&device_);
        engine.provide<RecordingDeviceServices>(&device_);
    }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

private:
    RecordingAudioOutput audio_;
    RecordingDeviceServices device_;
};

}  // namespace updraft
