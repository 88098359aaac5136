#pragma once
// An engine with the game's component types, real stored settings in a temporary folder and
// the simulated ad networks, for the ad dispatcher's tests. No backend: the frames are driven
// here at 60 a second, as the headless runner drives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui_components.h"
#include "engine/physics/physics_components.h"
#include "engine/platform/device.h"
#include "engine/platform/platform_components.h"
#include "engine/platform/simulated/simulated_ad_screen.h"
#include "engine/render/render_components.h"
#include "game/ads/ads_calling_script.h"
#include "game/game_components.h"

namespace updraft::testing_ads {

// Keeps the quit request; the rest of the device does nothing.
class QuitRecorder : public DeviceServices {
public:
    void openUrl(const std::string&) override {}
    void keepScreenAwake() override {}
    void releaseUnusedAssets() override {}
    void requestQuit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

private:
    bool quit_ = false;
};

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("updraft-ads-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        registerCoreComponents(registry_);
        registerPlatformComponents(registry_);
        registerRenderComponents(registry_);
        registerGuiComponents(registry_);
        registerPhysicsComponents(registry_);
        registerGameComponents(registry_);
        settings_ = std::make_unique<Settings>(dataDir_.string());
        EngineOptions options;
        options.sceneDirs = {std::string(UPDRAFT_TEST_DIR) + "/scenes"};
        engine_ = std::make_unique<Engine>(registry_, *settings_, options);
        engine_->provide<AdNetwork>(&network_);
        engine_->provide<VideoAds>(&video_);
        engine_->provide<DeviceServices>(&device_);
        logSetQuiet(true);
        logTakeRecent();
    }
    void TearDown() override {
        engine_.reset();
        settings_.reset();  // its writer thread may still be saving into the folder
        logSetQuiet(false);
        std::filesystem::remove_all(dataDir_);
    }

    // Loads the test scene with the dispatcher and runs its first frame.
    void loadAds() {
        ASSERT_TRUE(engine_->loadScene("ads_dispatcher"));
        frames(1);
    }
    void frames(int n, FrameInput in = {}) {
        for (int i = 0; i < n; ++i) {
            FrameInput input = in;
            screen_.beginFrame(input, 1.0f / 60.0f);
            engine_->frame(input, 1.0f / 60.0f);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // The log since the last call, once every notification raised so far has run.
    std::vector<std::string> log() {
        network_.settle();
        return logTakeRecent();
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    AdsCallingScript& ads() { return *AdsCallingScript::instanceRef; }
    SceneObject& adsObject() { return ads().object(); }
    void send(int code) { engine_->send(adsObject(), "AdsCallReceive", code); }
    bool popupShown() { return ads().popUp_.get()->activeSelf(); }
    int adsWait() { return settings_->getInt("isAdsWait"); }
    std::vector<AdKind> loadedKinds() {
        std::vector<AdKind> kinds;
        for (const auto& l : network_.takeLoads()) kinds.push_back(l.kind);
        return kinds;
    }

    std::filesystem::path dataDir_;
    ComponentRegistry registry_;
    std::unique_ptr<Settings> settings_;
    SimulatedAdNetwork network_;
    SimulatedVideoAds video_;
    SimulatedAdScreen screen_{network_, video_};
    QuitRecorder device_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace updraft::testing_ads
