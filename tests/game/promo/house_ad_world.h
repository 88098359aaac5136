/*
 * Runs the game and the HTTP server in one process: server threads answer downloads from the state
 * below while the test thread drives the game frame by frame. SetUp starts the server but no game,
 * so a test first chooses the answers with serveFeed and servePictures, then calls startGame; the
 * helpers that touch the session or the panel need that call. Input goes through next_, which the
 * following frame consumes. The answers are shared between the threads under mutex_, while
 * feedHits and holdPictures are atomics and need no lock.
 */
#pragma once
// A game session on the real "Menu" scene whose promotion server is a real HTTP server on
// 127.0.0.1: it serves a feed and the pictures of tools/promo/promo_site, counts what is asked of
// it, and can answer with an error status, a body that is no picture, or hold pictures back.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include "app/frame_driver.h"
#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/gui/gui_components.h"
#include "engine/platform/headless/recording_device.h"
#include "game/course/settings_keys.h"
#include "game/promo/home_ads.h"
#include "tests/engine/net/test_server.h"

namespace updraft::test {

namespace fs = std::filesystem;

inline const std::string kFiveGames = R"([{"name":"Reef Runner","id":"com.updraft.reefrunner"},)"
                                      R"({"name":"Comet Courier","id":"com.updraft.cometcourier"},)"
                                      R"({"name":"Lantern Lake","id":"com.updraft.lanternlake"},)"
                                      R"({"name":"Pebble Peaks","id":"com.updraft.pebblepeaks"},)"
                                      R"({"name":"Kite Derby","id":"com.updraft.kitederby"}])";

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HouseAdWorld : public testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep the folders of tests running side by side apart; removing
        // the folder first clears what a killed run with the same id left behind.
        dataDir_ = fs::temp_directory_path() /
                   ("updraft-promo-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir_);
        auto& s = server_.server();
        s.Get("/ad_images/json_android/com.updraft.glider.json",
              [this](const httplib::Request&, httplib::Response& r) {
                  // Counted before the status is looked at, so error answers count as hits too.
                  ++feedHits;
                  std::lock_guard lock(mutex_);
                  r.status = feedStatus_;
                  if (feedStatus_ == 200) r.set_content(feed_, "text/plain");
              });
        // The captured group is the file name without its extension: a request for x.jpg is
        // recorded as x.
        s.Get("/ad_images/android_Landscape/(.*)\\.jpg",
              [this](const httplib::Request& q, httplib::Response& r) {
                  // Waits without holding mutex_, so the test can still change the answers or read
                  // the requests meanwhile. A held request is recorded only once released, and
                  // stopping the server also ends the wait, otherwise this thread would never
                  // finish.
                  while (holdPictures && !server_.stopping())
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  std::lock_guard lock(mutex_);
                  pictureRequests_.push_back(q.matches[1]);
                  r.status = pictureStatus_;
                  if (pictureStatus_ != 200) return;
                  // A set body replaces the picture whatever name was asked for, even when it is
                  // an empty string.
                  if (pictureBody_) return r.set_content(*pictureBody_, "image/jpeg");
                  fs::path file = fs::path(UPDRAFT_SOURCE_DIR) /
                                  "tools/promo/promo_site/ad_images/android_Landscape" /
                                  (std::string(q.matches[1]) + ".jpg");
                  if (!fs::exists(file)) return void(r.status = 404);
                  r.set_content(readFile(file), "image/jpeg");
              });
        server_.start();
        logSetQuiet(true);
    }
    void TearDown() override {
        // The game goes first, while the server and device_ it was given still exist.
        session_.reset();
        logSetQuiet(false);
        // The handlers use mutex_ and the answers, which are declared after server_ and so
        // destroyed before it; stopping here ends the handlers in time.
        server_.stop();
        fs::remove_all(dataDir_);
    }

    // --- The server's answers ---
    void serveFeed(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        feed_ = std::move(body);
        feedStatus_ = status;
    }
    // Leaving out the body returns to the pictures on disk, so servePictures(200) restores the
    // default.
    void servePictures(int status, std::optional<std::string> body = std::nullopt) {
        std::lock_guard lock(mutex_);
        pictureStatus_ = status;
        pictureBody_ = std::move(body);
    }
    std::vector<std::string> pictureRequests() {
        std::lock_guard lock(mutex_);
        return pictureRequests_;
    }

    // --- The game ---
    // Starts the game (again, on the same data folder) in the menu; `baseUrl` empty: the
    // test server's.
    void startGame(std::string baseUrl = {}) {
        // Users go before what they use: the drivers refer to the session's engine, and the engine
        // holds a plain pointer to device_.
        driver_.reset();
        adScreenDriver_.reset();
        session_.reset();
        device_.reset();
        CommandLine cl;
        cl.dataDir = dataDir_.string();
        cl.promoUrl = baseUrl.empty() ? server_.url("/ad_images/") : baseUrl;
        session_ = std::make_unique<GameSession>(cl);
        // The exchange leaves an empty input behind, so a click or key acts in one frame only.
        // Both drivers share this source.
        auto poll = [this](float) { return std::exchange(next_, {}); };
        driver_ = std::make_unique<FrameDriver>(engine(), FrameSteps{.poll = poll});
        adScreenDriver_ = std::make_unique<FrameDriver>(
            engine(), FrameSteps{.poll = poll, .adScreen = &session_->ads()});
        device_ = std::make_unique<RecordingDeviceServices>(engine(), session_->pictures());
        // Provided before the scene loads, so that nothing in the menu starts without it.
        engine().provide<DeviceServices>(device_.get());
        ASSERT_TRUE(engine().loadScene("Menu"));
        frame();
    }
    Engine& engine() { return session_->engine(); }
    Settings& settings() { return session_->settings(); }
    HomeAds& ads() {
        EXPECT_NE(HomeAds::instanceRef, nullptr);
        return *HomeAds::instanceRef;
    }
    // A frame; with `throughAdScreen` the simulated ads on screen take their input first.
    void frame(FrameInput in = {}) {
        next_ = std::move(in);
        (throughAdScreen ? adScreenDriver_ : driver_)->frame(1.0f / 60.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void back() {
        FrameInput in;
        in.backReleased = true;
        frame(in);
    }
    void click(float x, float y) {
        FrameInput in;
        in.pointer = {{PointerAction::Press, x, y}, {PointerAction::Release, x, y}};
        frame(in);
    }
    // Frames until no download or picture decoding is in flight, then one for the tasks
    // waiting on them.
    void settle() {
        auto start = std::chrono::steady_clock::now();
        while (session_->http().activeCount() > 0 || session_->decodeWorker().inFlight() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame();
    }

    // --- What the player and the log see ---
    SceneObject* panel() { return ads().object().child(0); }
    bool panelOpen() { return panel()->activeSelf(); }
    bool shown(ObjectHandle h) { return h.get() && h.get()->activeInHierarchy(); }
    std::string label(ObjectHandle h) {
        auto* l = h.get() ? h.get()->getComponent<TextLabel>() : nullptr;
        // The marker tells a missing object or label from one whose text is empty.
        return l ? l->text : "(none)";
    }
    std::string status() { return label(ads().AdsStatus); }
    static bool has(const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    static bool hasPrefix(const std::vector<std::string>& log, const std::string& prefix) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Opens the panel, waits out the countdown and closes it; returns the store link shown.
    std::string showAndClose() {
        ads().ShowCampaign();
        EXPECT_TRUE(panelOpen());
        // Read while the panel is still open, before closing it can change the campaign.
        std::string link = ads().storeLink;
        // 250 frames of 1/60 s are about 4.2 seconds of game time.
        frames(250);
        EXPECT_TRUE(shown(ads().CrossBtn));
        ads().CrossBtnPress();
        settle();
        return link;
    }

    // Read at each frame, so a test may switch it midway.
    bool throughAdScreen = false;
    std::atomic<int> feedHits{0};
    std::atomic<bool> holdPictures{false};
    std::unique_ptr<RecordingDeviceServices> device_;
    TestServer server_;
    fs::path dataDir_;
    std::unique_ptr<GameSession> session_;

private:
    std::unique_ptr<FrameDriver> driver_, adScreenDriver_;
    FrameInput next_;  // the next frame's input
    std::mutex mutex_;
    // serveFeed replaces the whole text, including what stands before the JSON list.
    std::string feed_ = "true_0_" + kFiveGames;
    int feedStatus_ = 200;
    int pictureStatus_ = 200;
    std::optional<std::string> pictureBody_;
    std::vector<std::string> pictureRequests_;
};

}  // namespace updraft::test
