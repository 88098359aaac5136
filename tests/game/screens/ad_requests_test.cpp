// What the screens ask of the ad dispatcher, seen by a stand-in dispatcher on the object "ads"
// that records every named message it receives.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "game/course/settings_keys.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

class AdsProbe : public Component {
public:
    static inline std::vector<std::string> received;
    static void describe(TypeBuilder<AdsProbe>& t) {
        t.message("AdsCallReceive", &AdsProbe::AdsCallReceive)
            .message("Quit", &AdsProbe::Quit)
            .message("OffMyCampaign", &AdsProbe::OffMyCampaign);
    }
    void AdsCallReceive(int code) { received.push_back(std::to_string(code)); }
    void Quit() { received.push_back("Quit"); }
    void OffMyCampaign() { received.push_back("OffMyCampaign"); }
};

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
        session_->registry().add<AdsProbe>("AdsProbe");
        AdsProbe::received.clear();
        logSetQuiet(true);
        // The dispatcher's object: the house-ad panel is the first child of its second child.
        Engine& e = engine();
        SceneObject& ads = e.createObject("ads");
        ads.addComponent(*session_->registry().find("AdsProbe"));
        SceneObject& banner = e.createObject("banner");
        SceneObject& houseAds = e.createObject("house ads");
        panel_ = &e.createObject("house-ad panel");
        banner.setParent(&ads);
        houseAds.setParent(&ads);
        panel_->setParent(&houseAds);
        panel_->setActive(false);
        e.createComponents(ads);
        e.markPersistent(ads);
    }
    void TearDown() override {
        logSetQuiet(false);
        session_.reset();
        fs::remove_all(dataDir_);
    }

    Engine& engine() { return session_->engine(); }
    void frame(FrameInput in = {}) { engine().frame(in, 1.0f / 60.0f); }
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
    static bool logged(const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    fs::path dataDir_;
    std::unique_ptr<GameSession> session_;
    SceneObject* panel_ = nullptr;
};

using Codes = std::vector<std::string>;

}  // namespace

TEST_F(AdRequests, TheFirstGameAfterInstallationStartsWithoutAnInterstitial) {
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    EXPECT_EQ(AdsProbe::received, Codes{"2"});  // the banner, once the dispatcher is found
    frame();
    EXPECT_EQ(AdsProbe::received, Codes{"2"});
    logTakeRecent();
    click(kPlay);
    click(kRingMode);
    std::vector<std::string> log = logTakeRecent();
    EXPECT_EQ(AdsProbe::received, (Codes{"2", "3"}));
    EXPECT_TRUE(logged(log, "HideBanner func is called"));
    EXPECT_FALSE(logged(log, "ShowInterstitial func is called"));
    seconds(2.2f);
    EXPECT_EQ(engine().sceneName(), "GamePlay");
    EXPECT_EQ(engine().settings().getInt(keys::kIsPlayedOnce), 1);

    // Every later game is preceded by an interstitial request.
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    AdsProbe::received.clear();
    click(kPlay);
    click(kLandingMode);
    EXPECT_EQ(AdsProbe::received, (Codes{"3", "1"}));
    seconds(2.2f);
    EXPECT_EQ(engine().sceneName(), "City");
}

TEST_F(AdRequests, TheBackKeyOpensTheQuitDialogAndYesLeaves) {
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    AdsProbe::received.clear();
    back();  // removes the banner, asks for a house ad, opens the dialog
    EXPECT_EQ(AdsProbe::received, (Codes{"3", "4"}));
    click(kYes);
    EXPECT_EQ(AdsProbe::received, (Codes{"3", "4", "3", "Quit"}));
}

TEST_F(AdRequests, TheBackKeyClosesAnOpenHouseAdOnceItsCountdownIsOver) {
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    panel_->setActive(true);
    engine().settings().setInt(keys::kIsCamp, 1);  // counting down: the back key does its job
    AdsProbe::received.clear();
    back();
    EXPECT_EQ(AdsProbe::received, (Codes{"3", "4"}));

    engine().settings().setInt(keys::kMode, 2);
    engine().settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frame();
    engine().settings().setInt(keys::kIsCamp, 0);
    AdsProbe::received.clear();
    back();
    EXPECT_EQ(AdsProbe::received, Codes{"OffMyCampaign"});
    EXPECT_EQ(engine().timeScale(), 1.0f);  // the run was not paused
}

TEST_F(AdRequests, ThePauseButtonAsksForAnInterstitial) {
    engine().settings().setInt(keys::kMode, 2);
    engine().settings().setInt(keys::kInnerLevel, 1);
    ASSERT_TRUE(engine().loadScene("GamePlay"));
    frame();
    logTakeRecent();
    click(kPause);
    std::vector<std::string> log = logTakeRecent();
    EXPECT_EQ(AdsProbe::received, Codes{"1"});
    EXPECT_TRUE(logged(log, "ShowInterstitial func is called"));
    EXPECT_TRUE(logged(log, "Ruk gaie"));
    EXPECT_EQ(engine().timeScale(), 0.0f);
}

// Fault fixed: losing the window's focus acted as the back key (quit dialog in the menu, help
// left, house ad closed).
TEST_F(AdRequests, LosingFocusPausesARunInPlayAndDoesNothingElse) {
    ASSERT_TRUE(engine().loadScene("Menu"));
    frame();
    AdsProbe::received.clear();
    loseFocus();
    frame();
    EXPECT_EQ(AdsProbe::received, Codes{});  // no quit dialog, no banner removed
    panel_->setActive(true);
    engine().settings().setInt(keys::kIsCamp, 0);
    loseFocus();
    EXPECT_TRUE(panel_->activeSelf());  // an open house ad stays open
    EXPECT_EQ(AdsProbe::received, Codes{});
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
    ASSERT_TRUE(engine().loadScene("Menu"));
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
