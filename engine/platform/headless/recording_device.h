#pragma once
// The headless device services: nothing opens; links and the keep-awake request are recorded
// so scenarios can check them, and a quit request ends the scenario run after its frame.
#include <string>
#include <vector>

#include "engine/platform/device.h"

namespace updraft {

class RecordingDeviceServices : public DeviceServices {
public:
    void openUrl(const std::string& url) override { urls_.push_back(url); }
    void keepScreenAwake() override { keptAwake_ = true; }
    void releaseUnusedAssets() override {}
    void requestQuit() override { quitRequested_ = true; }

    // The links opened since the last call, in order; the record is emptied.
    std::vector<std::string> takeOpenedUrls() {
        std::vector<std::string> out;
        out.swap(urls_);
        return out;
    }
    bool keptAwake() const { return keptAwake_; }
    bool quitRequested() const override { return quitRequested_; }

private:
    std::vector<std::string> urls_;
    bool keptAwake_ = false;
    bool quitRequested_ = false;
};

}  // namespace updraft
