// The house-ad controller in the real menu scene against a real promotion server on
// 127.0.0.1: the feed and its failures, the picture and its failures, the rotation across
// restarts, a pinned record, the countdown, the back key and the close button.
#include "game/promo/home_ads.h"

#include "engine/gui/picture_store.h"
#include "tests/game/promo/house_ad_world.h"

using namespace updraft;
using updraft::test::HouseAdWorld;
using updraft::test::kFiveGames;
namespace fs = std::filesystem;

namespace {

// A valid list that is too short for every rotation index: a stored type of 3 asks for a fourth
// record, and there are only two.
const std::string kTwoGames = R"([{"name":"Reef Runner","id":"com.updraft.reefrunner"},)"
                              R"({"name":"Kite Derby","id":"com.updraft.kitederby"}])";

class HomeAdsTest : public HouseAdWorld {};

}  // namespace

// Each case starts from an empty data folder holding just the stored type, runs the menu until the
// downloads have settled and then compares the whole outcome. A failure of the connection and one
// of the content differ in the status text, and only the second writes the "Not get jeson" line.
TEST_F(HomeAdsTest, TheFeedIsReadAtSceneStartOrFailsAsTheCaseSays) {
    struct Case {
        const char* what;
        std::string body;
        int httpStatus;
        bool refused;
        // The rotation's index of the record to fetch, counted from 0. It moves on as the record
        // is picked: with 2 stored, the third record, lanternlake, is fetched and 3 is stored.
        int storedType;  // "type" before the game starts
        bool jesonLoad;
        bool showAds;
        int priority;
        size_t records;
        std::string status;
        std::string logPrefix;  // a log line starting so; empty: no "Not get jeson" line
        std::vector<std::string> pictures;
        int typeAfter;
    };
    // After a failure the fields show how far the feed was read. "false_high_..." still turns
    // showAds off, while an HTTP error leaves it at true. With two records and type 3 the load
    // fails, but both records stay in the list and the type moves to 4 all the same. A pinned
    // priority or a show flag that is off leaves the type alone.
    const Case cases[] = {
        {"a valid feed with rotation",
         "true_0_" + kFiveGames,
         200,
         false,
         0,
         true,
         true,
         0,
         5,
         "Ad Loaded....",
         "",
         {"com.updraft.reefrunner"},
         1},
        {"a show flag other than true",
         "yes_0_" + kFiveGames,
         200,
         false,
         0,
         true,
         false,
         0,
         5,
         "Jeson Loaded...",
         "",
         {},
         0},
        {"priority 3",
         "true_3_" + kFiveGames,
         200,
         false,
         0,
         true,
         true,
         3,
         5,
         "Ad Loaded....",
         "",
         {"com.updraft.pebblepeaks"},
         0},
        {"letters as priority",
         "false_high_" + kFiveGames,
         200,
         false,
         0,
         false,
         false,
         0,
         0,
         "Connection Error /Server File",
         "Not get jeson ++ ",
         {},
         0},
        {"true alone",
         "true",
         200,
         false,
         0,
         false,
         true,
         0,
         0,
         "Connection Error /Server File",
         "Not get jeson ++ ",
         {},
         0},
        {"an underscore inside an id",
         R"(true_0_[{"name":"Reef Runner","id":"com.updraft.reef_runner"}])",
         200,
         false,
         0,
         false,
         true,
         0,
         0,
         "Connection Error /Server File",
         "Not get jeson ++ ",
         {},
         0},
        {"a fourth piece",
         "true_0_" + kFiveGames + "_more_pieces",
         200,
         false,
         2,
         true,
         true,
         0,
         5,
         "Ad Loaded....",
         "",
         {"com.updraft.lanternlake"},
         3},
        {"an HTTP error status",
         "",
         500,
         false,
         0,
         false,
         true,
         0,
         0,
         "Connection Error /Server",
         "",
         {},
         0},
        {"a refused connection",
         "",
         200,
         true,
         0,
         false,
         true,
         0,
         0,
         "Connection Error /Server",
         "",
         {},
         0},
        {"fewer than five records with rotation",
         "true_0_" + kTwoGames,
         200,
         false,
         3,
         false,
         true,
         0,
         2,
         "Connection Error /Server File",
         "Not get jeson ++ ",
         {},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.reset();  // it saves its settings as it goes
        // The folder goes only after the session has, or the session's last save would put the
        // previous case's type back into it.
        fs::remove_all(dataDir_);
        {
            // The type must be on disk before startGame, because the game reads its settings from
            // this folder when it starts.
            Settings s(dataDir_.string());
            s.setInt(keys::kType, c.storedType);
            ASSERT_TRUE(s.save());
        }
        // The server's list of requests grows over all the cases; what lies past this count
        // belongs to the current one.
        int before = static_cast<int>(pictureRequests().size());
        serveFeed(c.body, c.httpStatus);
        // Nothing listens on a closed port, so the connection itself is refused and the body and
        // status served above play no part.
        startGame(c.refused
                      ? "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/ad_images/"
                      : "");
        settle();
        std::vector<std::string> log = logTakeRecent();
        HomeAds& a = ads();
        EXPECT_EQ(a.isJesonLoad, c.jesonLoad);
        EXPECT_EQ(a.show_ads, c.showAds);
        EXPECT_EQ(a.priority_, c.priority);
        EXPECT_EQ(a.myAds.size(), c.records);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(hasPrefix(log, "Not get jeson ++ "), !c.logPrefix.empty());
        auto all = pictureRequests();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.pictures);
        EXPECT_EQ(settings().getInt(keys::kType), c.typeAfter);
        // Loading a picture only makes it ready; the panel waits for a request to show it.
        EXPECT_FALSE(panelOpen());
    }
}

// Fixed fault: a feed longer than the limit was refused, and a body of a few tens of KiB was
// taken for a connection error.
TEST_F(HomeAdsTest, ALongFeedIsCutAtTheLimitWithOneLogLine) {
    const size_t listed = kMaxFeedRecords + 50;
    std::string list = "[";
    for (size_t i = 0; i < listed; ++i) {
        if (i) list += ',';
        list += R"({"name":"Reef Runner )" + std::to_string(i) +
                R"(","id":"com.updraft.reefrunner"})";
    }
    list += "]";
    // Keeps the feed a large body even if kMaxFeedRecords is lowered; otherwise the test could
    // pass on a short one and no longer cover bodies of this size.
    ASSERT_GT(list.size(), 16u * 1024);
    serveFeed("true_0_" + list);
    startGame();
    settle();
    std::vector<std::string> log = logTakeRecent();
    HomeAds& a = ads();
    EXPECT_TRUE(a.isJesonLoad);
    EXPECT_EQ(a.myAds.size(), kMaxFeedRecords);
    // The number in each name shows which end was cut: the last record kept is number
    // kMaxFeedRecords - 1, so the first ones stay and the surplus at the end goes.
    EXPECT_EQ(a.myAds.back().name, "Reef Runner " + std::to_string(kMaxFeedRecords - 1));
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "house-ad feed: " + std::to_string(listed) + " records, the first " +
                             std::to_string(kMaxFeedRecords) + " kept"),
              1);
    EXPECT_TRUE(a.isAdsLoad);
}

// Fixed fault: one record's name past the limit failed the whole feed, so no house ad showed.
TEST_F(HomeAdsTest, ALongNameIsCutAndEveryRecordsHouseAdShows) {
    std::string feed = kFiveGames;
    const std::string name = R"("name":"Comet Courier")";
    // If kFiveGames no longer held this name, find would give npos and replace would throw, so the
    // test cannot go on with an unchanged feed.
    feed.replace(feed.find(name), name.size(), R"("name":")" + std::string(200, 'c') + "\"");
    serveFeed("true_0_" + feed);
    startGame();
    settle();
    std::vector<std::string> log = logTakeRecent();
    HomeAds& a = ads();
    EXPECT_TRUE(a.isJesonLoad);
    ASSERT_EQ(a.myAds.size(), 5u);
    EXPECT_EQ(a.myAds[1].name, std::string(kMaxFeedStringBytes, 'c'));
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "house-ad feed: 1 record names cut to " +
                             std::to_string(kMaxFeedStringBytes) + " bytes"),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.starts_with("Not get jeson"); }),
              0);
    std::vector<std::string> shownLinks;
    // The second link must be cometcourier's: the record with the shortened name keeps its id and
    // its turn.
    for (int i = 0; i < 3; ++i) shownLinks.push_back(showAndClose());
    const std::string p = "market://details?id=com.updraft.";
    EXPECT_EQ(shownLinks, (std::vector<std::string>{p + "reefrunner", p + "cometcourier",
                                                     p + "lanternlake"}));
}

// "off" is not "true", so house ads are off, but the feed itself was read. The two requests to
// show an ad therefore find it loaded and do not fetch it again, unlike after a failed feed.
TEST_F(HomeAdsTest, HouseAdsOffFetchNoPictureAndNoFurtherFeed) {
    serveFeed("off_0_" + kFiveGames);
    startGame();
    settle();
    ads().ShowCampaign();
    settle();
    ads().ShowCampaign();
    settle();
    EXPECT_EQ(feedHits, 1);
    EXPECT_TRUE(pictureRequests().empty());
    EXPECT_FALSE(panelOpen());
}

TEST_F(HomeAdsTest, WithoutTheAndroidFlagNoPictureIsEverFetched) {
    startGame();
    // The controller exists only once startGame has run, and settle lets the feed's answer in, so
    // the flag has to be cleared between the two.
    ads().android_ = false;  // before the feed arrives
    settle();
    ads().ShowCampaign();
    settle();
    EXPECT_TRUE(pictureRequests().empty());
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(status(), "Loading ads from Sever....");
    // One step from 0 to 1 when the feed arrived, and one from 1 to 2 by ShowCampaign.
    EXPECT_EQ(settings().getInt(keys::kType), 2);  // the rotation moved on all the same
}

TEST_F(HomeAdsTest, AFailedFeedIsFetchedAgainByTheNextRequest) {
    serveFeed("", 503);
    startGame();
    settle();
    EXPECT_FALSE(ads().isJesonLoad);
    serveFeed("true_0_" + kFiveGames);
    ads().ShowCampaign();  // no feed: it fetches the feed, which then fetches the picture
    EXPECT_FALSE(panelOpen());
    settle();
    // One fetch at the start, answered with 503, and one by the request above. That request opened
    // no panel; it only led to the picture that the next one shows.
    EXPECT_EQ(feedHits, 2);
    EXPECT_TRUE(ads().isAdsLoad);
    ads().ShowCampaign();
    EXPECT_TRUE(panelOpen());
}

TEST_F(HomeAdsTest, APictureLoadsOrFailsAsTheCaseSays) {
    // A PNG header that claims 60000 x 60000 pixels in a few bytes.
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 29);
    // Fixed fault: a cut or empty picture, which a decoder only warns of, was shown as loaded.
    const std::string jpeg = test::readFile(fs::path(UPDRAFT_SOURCE_DIR) /
                                            "tools/promo/promo_site/ad_images/android_Landscape" /
                                            "com.updraft.reefrunner.jpg");
    const std::string png =
        test::readFile(fs::path(UPDRAFT_SOURCE_DIR) / "assets/textures/ad_banner.png");
    // FF DA is the JPEG marker that starts a scan: the tables and the frame header come before it,
    // the compressed picture data after its own header.
    size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    // The two bytes after the marker give the scan header's length, high byte first, and count
    // themselves. With 00 0C the length is 12, and the data starts at scan + 14. The casts keep a
    // byte of 0x80 or more from turning negative where char is signed.
    size_t scanHeader = scan + 2 + ((uint8_t(jpeg[scan + 2]) << 8) | uint8_t(jpeg[scan + 3]));
    const std::string jpegCut = jpeg.substr(0, jpeg.size() / 2);
    // FF D9 is the end marker, so this file is closed properly and only the data between scan
    // header and end is gone. jpegNoScan is closed in the same way, but before the scan begins.
    const std::string jpegNoScanData = jpeg.substr(0, scanHeader) + "\xff\xd9";
    const std::string jpegNoScan = jpeg.substr(0, scan) + "\xff\xd9";
    // A PNG ends with an IEND chunk of 12 bytes; taking off 20 also removes the last 8 of the
    // chunk before it.
    const std::string pngCut = png.substr(0, png.size() - 20);
    struct Case {
        const char* what;
        std::string feed;
        int status;
        // With no body given, the server answers with its own picture for the id; a body given
        // here is sent in its place.
        std::optional<std::string> body;
        bool loaded;
        std::string storeLink;
        std::string logPrefix;  // the failure's log line; empty: none
        size_t requests;
    };
    // The rejected id is the one case with no request: it is checked before a path is made from
    // it. An HTTP error changes the status text but writes no "Fectch img" line, whereas a body
    // that cannot be used writes one with the reason.
    const Case cases[] = {
        {"success", "true_0_" + kFiveGames, 200, std::nullopt, true,
         "market://details?id=com.updraft.reefrunner", "", 1},
        {"an HTTP error", "true_0_" + kFiveGames, 404, std::nullopt, false, "", "", 1},
        {"a body that is not a picture", "true_0_" + kFiveGames, 200, "<html>hello</html>", false,
         "", "Fectch img not loadded... ++ not a JPEG or PNG picture", 1},
        {"a picture too large to decode", "true_0_" + kFiveGames, 200, huge, false, "",
         "Fectch img not loadded... ++ the picture is larger than", 1},
        {"a rejected id", R"(true_0_[{"name":"X","id":"com.evil%2F..%2Fsecret"}])", 200,
         std::nullopt, false, "", "Fectch img not loadded... ++ ", 0},
        {"a JPEG cut in half", "true_0_" + kFiveGames, 200, jpegCut, false, "",
         "Fectch img not loadded... ++ the picture's data is cut short", 1},
        {"a JPEG whose scan has no data", "true_0_" + kFiveGames, 200, jpegNoScanData, false, "",
         "Fectch img not loadded... ++ the picture has no picture data", 1},
        {"a JPEG with every header but no scan", "true_0_" + kFiveGames, 200, jpegNoScan, false,
         "", "Fectch img not loadded... ++ the picture has no picture data", 1},
        {"a PNG without its end", "true_0_" + kFiveGames, 200, pngCut, false, "",
         "Fectch img not loadded... ++ the picture's data is cut short", 1},
        {"a whole PNG", "true_0_" + kFiveGames, 200, png, true,
         "market://details?id=com.updraft.reefrunner", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session_.reset();
        fs::remove_all(dataDir_);
        size_t before = pictureRequests().size();
        serveFeed(c.feed);
        servePictures(c.status, c.body);
        startGame();
        settle();
        std::vector<std::string> log = logTakeRecent();
        HomeAds& a = ads();
        EXPECT_EQ(a.isAdsLoad, c.loaded);
        // A failure must end the download's state as well, since ShowCampaign does nothing while
        // isChecking is set.
        EXPECT_FALSE(a.isChecking);
        EXPECT_EQ(a.storeLink, c.storeLink);
        EXPECT_EQ(status(),
                  c.loaded ? "Ad Loaded...." : "Ads Not Loaded. Connection Error/Server File ");
        EXPECT_EQ(hasPrefix(log, "Fectch img not loadded... ++ "), !c.logPrefix.empty());
        if (!c.logPrefix.empty()) {
            EXPECT_TRUE(hasPrefix(log, c.logPrefix));
        }
        EXPECT_EQ(has(log, "Ad Loaded ::"), c.loaded);
        EXPECT_EQ(pictureRequests().size() - before, c.requests);
        // Called after the requests are counted, because without a picture ready it can start
        // another download.
        a.ShowCampaign();
        EXPECT_EQ(panelOpen(), c.loaded);
    }
}

TEST_F(HomeAdsTest, ThePictureButtonOpensTheStoreLinkAndHidesThePanel) {
    startGame();
    settle();
    const Picture* picture =
        session_->pictures().find(ads().AdsShowImg.get()->getComponent<PictureElement>()->picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 800);
    EXPECT_EQ(picture->height, 500);
    ads().ShowCampaign();
    ASSERT_TRUE(panelOpen());
    EXPECT_TRUE(panel()->child(0)->child(0)->activeInHierarchy());  // shown at each opening
    // The flag is 1 while the panel is open; the scenes' own screens wait for it to return to 0.
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 1);
    click(640, 360);  // on the picture
    EXPECT_EQ(device_->takeOpenedUrls(),
              std::vector<std::string>{"market://details?id=com.updraft.reefrunner"});
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 0);  // the menu draws again
    // Each download binds the press once: a second picture still opens one link per press.
    ads().CrossBtnPress();
    settle();
    ads().ShowCampaign();
    click(640, 360);
    // The first check took its link out of the device's list, so a handler bound twice would show
    // here as two equal links.
    EXPECT_EQ(device_->takeOpenedUrls(),
              std::vector<std::string>{"market://details?id=com.updraft.cometcourier"});
}

TEST_F(HomeAdsTest, RotationGoesThroughFiveRecordsAcrossARestart) {
    startGame();
    settle();
    std::vector<std::string> shownLinks;
    for (int i = 0; i < 3; ++i) shownLinks.push_back(showAndClose());
    // The start picks record 0 and each close picks the next: the type goes 1, 2, 3 and then 4.
    EXPECT_EQ(settings().getInt(keys::kType), 4);  // record 3 preloaded when the third closed
    startGame();                                   // same data folder
    settle();
    for (int i = 0; i < 2; ++i) shownLinks.push_back(showAndClose());
    const std::string p = "market://details?id=com.updraft.";
    // Record 3, pebblepeaks, was preloaded but not yet shown when the game restarted. The stored
    // type was already 4, so the new run begins with record 4, kitederby, then wraps round to
    // reefrunner, and pebblepeaks misses its turn.
    EXPECT_EQ(shownLinks,
              (std::vector<std::string>{p + "reefrunner", p + "cometcourier", p + "lanternlake",
                                        p + "kitederby", p + "reefrunner"}));
    // Only the picture on show and the one preloaded are kept.
    EXPECT_LE(session_->pictures().size(), 1u);
}

// Priority 2 pins the third record. Closing the panel has no other record to preload, so the same
// picture serves all three showings from a single request.
TEST_F(HomeAdsTest, APinnedRecordIsDownloadedOnce) {
    serveFeed("true_2_" + kFiveGames);
    startGame();
    settle();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(showAndClose(), "market://details?id=com.updraft.lanternlake");
    EXPECT_EQ(pictureRequests(), std::vector<std::string>{"com.updraft.lanternlake"});
    // Looks for the key itself, because getInt gives 0 for an absent key and could not tell it
    // from a stored 0.
    EXPECT_FALSE(settings().values().contains("type"));
}

TEST_F(HomeAdsTest, TheCountdownRunsInRealTimeAtTimeScaleZero) {
    startGame();
    settle();
    // With the time scale at 0, as in a paused run, a countdown on game time would stay at 4 and
    // the close button would not appear.
    engine().setTimeScale(0);
    double gameTime = engine().time();
    ads().ShowCampaign();
    EXPECT_EQ(label(ads().TimerText), "4");
    EXPECT_EQ(settings().getInt(keys::kIsCamp), 1);
    std::vector<std::string> texts{"4"};
    for (int i = 0; i < 235; ++i) {  // 3.92 s
        frame();
        // Only a change of text is noted, so the list holds each number once and in the order
        // shown, however many frames it lasted.
        if (texts.back() != label(ads().TimerText)) texts.push_back(label(ads().TimerText));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    EXPECT_TRUE(shown(ads().TimerText));
    EXPECT_FALSE(shown(ads().CrossBtn));
    // 245 frames in all, about 4.08 s: the close button takes the number's place and kIsCamp falls
    // back to 0.
    frames(10);  // past 4 s
    EXPECT_FALSE(shown(ads().TimerText));
    EXPECT_TRUE(shown(ads().CrossBtn));
    EXPECT_EQ(settings().getInt(keys::kIsCamp), 0);
    EXPECT_EQ(engine().time(), gameTime);  // game time stood still meanwhile
}

TEST_F(HomeAdsTest, TheBackKeyClosesThePanelOnlyOnceTheCountdownIsOver) {
    startGame();
    settle();
    back();  // the menu asks for a house ad and opens its quit dialog
    ASSERT_TRUE(panelOpen());
    frames(60);
    back();  // counting down: the panel stays
    EXPECT_TRUE(panelOpen());
    // With the 60 frames before, this makes at least 4.3 s, past the 4 s of the countdown.
    frames(200);
    ASSERT_EQ(settings().getInt(keys::kIsCamp), 0);
    back();
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 0);
    // Rotation: closing preloads the next record.
    EXPECT_TRUE(ads().isChecking);
    settle();
    EXPECT_EQ(ads().storeLink, "market://details?id=com.updraft.cometcourier");
}

TEST_F(HomeAdsTest, TheCloseButtonShowsAfterTheCountdownAndCloses) {
    startGame();
    settle();
    ads().ShowCampaign();
    // 250 frames are about 4.2 s, just past the countdown.
    frames(250);
    ASSERT_TRUE(shown(ads().CrossBtn));
    click(1208, 66);  // the close button, beside the picture's corner
    EXPECT_FALSE(panelOpen());
    // The press on the close button must not count as one on the picture too.
    EXPECT_TRUE(device_->takeOpenedUrls().empty());
    EXPECT_EQ(settings().getInt(keys::kIsAdsWait), 0);
}

TEST_F(HomeAdsTest, ShowCampaignDuringADownloadDoesNothing) {
    // Set before the start, so that the first picture's answer is held back and the download stays
    // in flight for as long as the test needs.
    holdPictures = true;
    startGame();
    // The feed comes over a real connection, so the loop gives the server real time between
    // frames. It is bounded, and the assertion after it stops the test if no download began.
    for (int i = 0; i < 200 && !ads().isChecking; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads().isChecking);
    // Empties the log, so that a line found after ShowCampaign can only come from that call.
    logTakeRecent();
    // The type moved on when the held record was picked; a second step would make the rotation
    // skip a record.
    int type = settings().getInt(keys::kType);
    ads().ShowCampaign();
    EXPECT_TRUE(logTakeRecent().empty());
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(settings().getInt(keys::kType), type);
    holdPictures = false;
    settle();
    // The request made meanwhile was dropped and not queued, so just the first download reached
    // the server.
    EXPECT_EQ(pictureRequests().size(), 1u);
    ads().ShowCampaign();
    EXPECT_TRUE(panelOpen());
}

// A controller that goes, or the end of the game, with downloads waiting frees them and waits
// for none.
TEST_F(HomeAdsTest, DownloadsInFlightGoWithTheirControllerAndTheGame) {
    test::SilentServer silent;
    startGame(silent.url("/ad_images/"));
    frames(3);
    // Still waiting after three frames: the feed's request is in flight when its controller is
    // destroyed.
    EXPECT_EQ(session_->http().activeCount(), 1u);
    engine().destroy(ads().object());
    // The checks come one frame after destroy. By then the request must be gone and instanceRef
    // cleared, so that nobody reaches the destroyed controller through it.
    frame();
    EXPECT_EQ(session_->http().activeCount(), 0u);
    EXPECT_EQ(HomeAds::instanceRef, nullptr);
    startGame(silent.url("/ad_images/"));
    EXPECT_EQ(session_->http().activeCount(), 1u);
    // Here the whole session ends with a request in flight. The test passes by getting past this
    // line: a shutdown that waited for the answer would hang here.
    session_.reset();
    SUCCEED();
}
