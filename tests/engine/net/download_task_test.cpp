// A timed task awaiting a download in the frame loop: it resumes on a frame after the body
// came, also at time scale 0, and a task whose component goes releases its request.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/game_session.h"
#include "engine/platform/http_client.h"
#include "tests/engine/net/test_server.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Results are left in plain fields, which the test reads between frames.
class Fetcher : public Component {
public:
    // Static because the registry creates the component without arguments; it must be set before
    // onStart() runs.
    static inline std::string url;
    static void describe(TypeBuilder<Fetcher>&) {}
    void onStart() override { startTask(fetch()); }
    Task fetch() {
        // The task is suspended here while frames go on; the lines below run in the frame that
        // resumes it.
        DownloadResult r = co_await download(engine(), url, DownloadKind::Text);
        body = r.body;
        frameDone = engine().frameCount();
        done = true;
    }
    bool done = false;
    std::string body;
    uint64_t frameDone = 0;
};

class DownloadTask : public testing::Test {
protected:
    void SetUp() override {
        server_.server().Get("/text", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "text/plain");
        });
        server_.start();
        CommandLine cl;
        cl.dataDir = dataDir_.string();
        // The session gets its own data directory, so the test leaves other saved data alone.
        session_ = std::make_unique<GameSession>(cl);
        session_->registry().add<Fetcher>("Fetcher");
    }
    void TearDown() override {
        // The session goes before its directory is removed, and before the server, which is a
        // member and outlives TearDown().
        session_.reset();
        fs::remove_all(dataDir_);
    }
    // The returned component belongs to its scene object, so the reference is dead once that
    // object is destroyed.
    Fetcher& start(const std::string& url) {
        Fetcher::url = url;
        SceneObject& o = session_->engine().createObject("fetcher");
        o.addComponent(*session_->registry().find("Fetcher"));
        session_->engine().createComponents(o);
        return *o.getComponent<Fetcher>();
    }
    void frame() { session_->engine().frame({}, 1.0f / 60.0f); }

    test::TestServer server_;
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path dataDir_ = fs::temp_directory_path() / ("updraft-dl-" + std::to_string(::getpid()));
    std::unique_ptr<GameSession> session_;
};

}  // namespace

TEST_F(DownloadTask, ResumesWhenTheBodyCameAlsoAtTimeScaleZero) {
    session_->engine().setTimeScale(0);
    Fetcher& f = start(server_.url("/text"));
    // Real time must pass for the server to answer, hence the sleep; 5000 rounds give it at least
    // five seconds before the test fails.
    for (int i = 0; i < 5000 && !f.done; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(f.done);
    EXPECT_EQ(f.body, "hello");
    EXPECT_GT(f.frameDone, 0u);  // never at once: the download takes frames
    EXPECT_EQ(session_->http().activeCount(), 0u);
}

TEST_F(DownloadTask, ATaskThatGoesReleasesItsRequest) {
    // With no answer ever coming, the request can't finish by itself, so a count of 0 at the end
    // means it was released.
    test::SilentServer silent;
    Fetcher& f = start(silent.url("/text"));
    frame();
    frame();
    EXPECT_EQ(session_->http().activeCount(), 1u);
    session_->engine().destroy(f.object());
    // One frame after destroy() is all the engine gets to remove the object and, with it, the
    // suspended task that holds the download.
    frame();
    EXPECT_EQ(session_->http().activeCount(), 0u);
}
