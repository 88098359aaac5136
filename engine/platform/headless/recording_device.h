#pragma once
// The headless device services: nothing opens; links, vibrations and the keep-awake request are recorded
// so scenarios can check them, and a quit request ends the scenario run after its frame.
// Releasing unused assets frees the downloaded pictures that no picture element shows.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gui/picture_store.h"
#include "engine/platform/device.h"

namespace updraft {

class RecordingDeviceServices : public DeviceServices {
public:
    void openUrl(const std::string& url) override { urls_.push_back(url); }
    void keepScreenAwake() override { keptAwake_ = true; }
    void vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
    // `engine` and `pictures` outlive these services.
    RecordingDeviceServices(const Engine& engine, PictureStore& pictures)
        : engine_(engine), pictures_(pictures) {}

    void releaseUnusedAssets() override { pictures_.releaseUnused(engine_); }
    void requestQuit() override { quitRequested_ = true; }

    // The links opened since the last call, in order; the record is emptied.
    std::vector<std::string> takeOpenedUrls() {
        std::vector<std::string> out;
        out.swap(urls_);
        return out;
    }
    bool keptAwake() const { return keptAwake_; }
    // The vibrations asked for since the last call (their lengths in ms); emptied.
    std::vector<int> takeVibrations() {
        std::vector<int> out;
        out.swap(vibrations_);
        return out;
    }
    bool quitRequested() const override { return quitRequested_; }

private:
    const Engine& engine_;
    PictureStore& pictures_;
    std::vector<std::string> urls_;
    std::vector<int> vibrations_;
    bool keptAwake_ = false;
    bool quitRequested_ = false;
};

}  // namespace updraft
