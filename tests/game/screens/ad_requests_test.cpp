// What the screens ask of the ad dispatcher on the menu's object "ads": the codes it logs,
// over the simulated ad network, and the quit it asks of the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "app/frame_driver.h"
#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/platform/headless/recording_device.h"
#include "game/course/settings_keys.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

struct Point {
    float x, y;
};

// Reference-canvas centres of the buttons used here (the headless screen is the canvas).
constexpr Point kPlay{634, 553}, kRingMode{374, 364}, kLandingMode{914, 364}, kYes{499, 492},
    kNo{779, 492}, kPause{80, 150};

class AdRequests : public testing::Test {
protected:
    void SetUp() override {
        dataDir_ = fs::temp_directory_path() / ("updraft-ads-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        CommandLine cl;
        cl.dataDir = dataDir_.string();
        session_ = std::make_unique<GameSession>(cl);
        device_ = std::make_unique<RecordingDeviceServices>(engine(), session_->pictures());
        engine().provide<DeviceServices>(device_.get());
        driver_ = std::make_unique<FrameDriver>(
            engine(), FrameSteps{.poll = [this](float) { return std::exchange(next_, {}); },
                                 .adScreen = &session_->ads()});
        logSetQuiet(true);
        // The menu's "ads" object stays for the whole run, house-ad panel included.
        ASSERT_TRUE(engine().loadScene("Menu"));
        SceneObject* ads = engine().findByName("ads");
        ASSERT_TRUE(ads && ads->child(1) && ads->child(1)->child(0));
        panel_ = ads->child(1)->child(0);
    }
    void TearDown() override {
        logSetQuiet(false);
        session_.reset();
        fs::remove_all(dataDir_);
    }

    Engine& engine() { return session_->engine(); }
    void frame(FrameInput in = {}) {
        next_ = std::move(in);
        driver_->frame(1.0f / 60.0f);
        session_->ads().network().settle();
        for (std::string& line : logTakeRecent()) {
            // The dispatcher logs every code it receives as the code followed by "tttt".
            if (line.size() > 4 && line.ends_with("tttt"))
                received_.push_back(line.substr(0, line.size() - 4));
            log_.push_back(std::move(line));
        }
    }
    void click(Point p) {
        FrameInput in;
        in.pointer = {{PointerAction::Press, p.x, p.y}, {PointerAction::Release, p.x, p.y}};
        frame(in);
    }
    void back() {
        FrameInput in;
        in.backReleased = true;
        frame(in);
    }
    void loseFocus() {
        FrameInput in;
        in.focusLost = true;
        frame(in);
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) frame();
    }
    bool logged(const std::string& line) const {
        return std::find(log_.begin(), log_.end(), line) != log_.end();
    }

    fs::path dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RecordingDeviceServices> device_;
    std::unique_ptr<FrameDriver> driver_;
    FrameInput next_;  // the next frame's input
    SceneObject* panel_ = nullptr;
    std::vector<std::string> received_;  // the codes, in order
    std::vector<std::string> log_;
};

using Codes = std::vector<std::string>;

}  // namespace

TEST_F(AdRequests, TheFirstGameAfterInstallationStartsWithoutAnInterstitial) {
    frame();
    EXPECT_EQ(received_, Codes{"2"});  // the banner, once the dispatcher is found
    frame();
    EXPECT_EQ(received_, Codes{"2"});
    EXPECT_TRUE(session_->ads().network().banner());
    log_.clear();
    click(kPlay);
    click(kRingMode);
    EXPECT_EQ(received_, (Codes{"2", "3"}));
    EXPECT_TRUE(logged("HideBanner func is called"));
    EXPECT_FALSE(logged("ShowInterstitial func is called"));
    EXPECT_FALSE(session_->ads().network().banner());  // no banner during a flight
    seconds(2.2f);
    EXPECT_EQ(engine().sceneName(), "GamePlay");
    EXPECT_EQ(engine().settings().getInt(keys::kIsPlayedOnce), 1);

    // Every later game is preceded by an interstitial request.
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    received_.clear();
    click(kPlay);
    click(kLandingMode);
    EXPECT_EQ(received_, (Codes{"3", "1"}));
    seconds(2.2f);
    // Fixed fault: the level loaded behind the interstitial; the game now waits under it.
    EXPECT_EQ(engine().sceneName(), "Menu");
    session_->ads().network().closeFullScreen();
    seconds(0.6f);
    EXPECT_EQ(engine().sceneName(), "City");
}

TEST_F(AdRequests, TheBackKeyOpensTheQuitDialogAndYesLeaves) {
    frame();
    received_.clear();
    back();  // removes the banner, asks for a house ad, opens the dialog
    EXPECT_EQ(received_, (Codes{"3", "4"}));
    EXPECT_FALSE(device_->quitRequested());
    engine().settings().setInt("probe", 7);
    click(kYes);
    EXPECT_EQ(received_, (Codes{"3", "4", "3"}));
    EXPECT_TRUE(device_->quitRequested());
    EXPECT_EQ(Settings(dataDir_.string()).getInt("probe"), 7);  // written before leaving
}

TEST_F(AdRequests, TheBackKeyClosesAnOpenHouseAdOnceItsCountdownIsOver) {
    frame();
    panel_->setActive(true);
    engine().settings().setInt(keys::kIsCamp, 1);  // counting down: the back key does its job
    received_.clear();
    back();
    EXPECT_EQ(received_, (Codes{"3", "4"}));
    EXPECT_TRUE(panel_->activeSelf());

    engine().settings().setInt(keys::kMode, 2);
    engine().settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frame();
    engine().settings().setInt(keys::kIsCamp, 0);
    engine().settings().setInt(keys::kIsAdsWait, 1);
    received_.clear();
    back();
    EXPECT_TRUE(received_.empty());  // "OffMyCampaign": the panel closes
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(engine().settings().getInt(keys::kIsAdsWait), 0);
    EXPECT_EQ(engine().timeScale(), 1.0f);  // the run was not paused
}

TEST_F(AdRequests, ThePauseButtonAsksForAnInterstitial) {
    frame();
    engine().settings().setInt(keys::kMode, 2);
    engine().settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frame();
    received_.clear();
    log_.clear();
    click(kPause);
    EXPECT_EQ(received_, Codes{"1"});
    EXPECT_TRUE(logged("ShowInterstitial func is called"));
    EXPECT_TRUE(logged("Ruk gaie"));
    EXPECT_EQ(engine().timeScale(), 0.0f);
    // The interstitial loaded in the menu: its wait runs although the game is paused.
    EXPECT_EQ(engine().settings().getInt(keys::kIsAdsWait), 1);
    seconds(1.6f);
    EXPECT_EQ(session_->ads().network().fullScreen(), AdKind::Interstitial);
}

// Fault fixed: losing the window's focus acted as the back key (quit dialog in the menu, help
// left, house ad closed).
TEST_F(AdRequests, LosingFocusPausesARunInPlayAndDoesNothingElse) {
    frame();
    received_.clear();
    loseFocus();
    frame();
    EXPECT_EQ(received_, Codes{});  // no quit dialog, no banner removed
    panel_->setActive(true);
    engine().settings().setInt(keys::kIsCamp, 0);
    loseFocus();
    EXPECT_TRUE(panel_->activeSelf());  // an open house ad stays open
    EXPECT_EQ(received_, Codes{});
    panel_->setActive(false);

    engine().settings().setInt(keys::kMode, 2);
    engine().settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frame();
    EXPECT_EQ(engine().timeScale(), 1.0f);
    loseFocus();
    EXPECT_EQ(engine().timeScale(), 0.0f);
}

// Fault fixed: the loading text stayed drawn over the quit dialog opened while loading.
TEST_F(AdRequests, TheLoadingTextLeavesWhileTheQuitDialogIsOpen) {
    frame();
    click(kPlay);
    click(kRingMode);
    frame();
    EXPECT_NE(engine().findByName("Loading text"), nullptr);
    back();
    frame();
    EXPECT_EQ(engine().findByName("Loading text"), nullptr);
    click(kNo);
    frame();
    EXPECT_NE(engine().findByName("Loading text"), nullptr);  // the loading screen again
}
