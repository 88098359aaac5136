// The HTTP client against real servers on 127.0.0.1: bodies and statuses, failures with an
// error text, its own limits (time-outs, redirects, body caps), and releasing downloads.
#include "engine/net/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/net/test_server.h"

using namespace updraft;
using updraft::test::TestServer;

namespace {

using Clock = std::chrono::steady_clock;

// Polls as the frame loop does until the download ends (or `limit` of wall time passes).
DownloadResult finish(HttpClient& client, Download& d, double limit = 40) {
    // Steady clock, so a change of system time can't shorten or stretch the limit.
    auto start = Clock::now();
    while (!d.done()) {
        // Giving up returns status 0 and an error text of its own, so a test that expects a
        // failure must look at the text to tell this from the client's own limits.
        if (std::chrono::duration<double>(Clock::now() - start).count() > limit)
            return {0, {}, "the test gave up waiting"};
        // The sleep after each poll gives the server's threads time to run and keeps the loop from
        // spinning.
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return d.take();
}

// Each test gets a fresh server and client, so an active count starts from nothing and no request
// leaks into the next test.
class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        // Handlers go in before start(), because the server's thread reads them once it serves.
        auto& s = server_.server();
        s.Get("/feed", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("true_0_[]", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(3 * 1024 * 1024, 'x'), "application/octet-stream");
        });
        // Each answer redirects to the number below: /hop/3 goes to 2, 1 and 0, three redirects
        // before the body.
        s.Get("/hop/(\\d+)", [this](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            if (n == 0) return r.set_content("arrived", "text/plain");
            r.set_redirect(server_.url("/hop/" + std::to_string(n - 1)));
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/hostname");
        });
        // The chunks have no end and no announced length, so the client can only find the size by
        // counting what arrives. The write fails once the client hangs up, and stopping() ends the
        // stream when the fixture goes; otherwise joining the server would hang.
        s.Get("/endless", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::string chunk(4096, 'y');
                return !server_.stopping() && sink.write(chunk.data(), chunk.size());
            });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            // Stopping the server wakes this wait, so a test that drops the request early doesn't
            // sit out the ten seconds.
            server_.stall(10);
            r.set_content("late but whole", "text/plain");
        });
        server_.start();
    }

    // Declared before the client, so it is destroyed after it: open requests are dropped first,
    // then the server joins its threads.
    TestServer server_;
    CurlHttpClient client_;
};

}  // namespace

TEST_F(HttpClientTest, TextDownloadGivesBodyAndStatus) {
    Download d = client_.get(server_.url("/feed"), DownloadKind::Text);
    DownloadResult r = finish(client_, d);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "true_0_[]");
    // The handle is still in scope here: the finished request is freed without waiting for its
    // destructor.
    EXPECT_EQ(client_.activeCount(), 0u);
}

TEST_F(HttpClientTest, FailuresCarryAnErrorText) {
    struct Case {
        const char* what;
        std::string url;
        DownloadKind kind;
        int status;
    };
    // The status is that of the last response received: 0 when none came, 302 when the redirect
    // itself was refused, and 200 when the headers were fine but the body then outgrew its cap.
    // The 3 MiB body is past both caps.
    const Case cases[] = {
        {"an HTTP error status", server_.url("/missing"), DownloadKind::Text, 404},
        {"a refused connection", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/feed",
         DownloadKind::Text, 0},
        {"an address that is not http", "file:///etc/hostname", DownloadKind::Text, 0},
        {"a redirect away from http", server_.url("/to-file"), DownloadKind::Text, 302},
        {"more redirects than allowed", server_.url("/hop/5"), DownloadKind::Text, 302},
        {"a text body past its cap", server_.url("/big"), DownloadKind::Text, 200},
        {"a picture body past its cap", server_.url("/big"), DownloadKind::Picture, 200},
    };
    for (const Case& c : cases) {
        Download d = client_.get(c.url, c.kind);
        DownloadResult r = finish(client_, d);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        // Holds for the capped bodies too: the part that had already arrived is not handed out.
        EXPECT_TRUE(r.body.empty()) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.error;
    }
    EXPECT_EQ(client_.activeCount(), 0u);
}

TEST_F(HttpClientTest, FollowsRedirectsWithinItsLimit) {
    // Three redirects pass here and five fail above, so the limit lies at three or four.
    Download d = client_.get(server_.url("/hop/3"), DownloadKind::Text);
    DownloadResult r = finish(client_, d);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "arrived");
}

// Each case runs against the client's own limits; the polls around it never wait.
TEST_F(HttpClientTest, AnEndlessBodyEndsAtTheCap) {
    Download d = client_.get(server_.url("/endless"), DownloadKind::Picture);
    DownloadResult r = finish(client_, d);
    EXPECT_FALSE(r.ok());
    // The text shows that the cap ended it, not a time-out or finish() giving up.
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
}

// The server is silent for ten seconds before its first byte, so this fails if a client time-out
// is cut below that.
TEST_F(HttpClientTest, ASlowServerIsWaitedFor) {
    Download d = client_.get(server_.url("/slow"), DownloadKind::Text);
    DownloadResult r = finish(client_, d);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.body, "late but whole");
}

TEST(HttpClient, AServerThatNeverAnswersEndsAtTheOverallTimeOut) {
    // The kernel completes the connection, so this tests the wait for an answer, not the connect.
    // It outlives the client, which is declared after it.
    test::SilentServer silent;
    CurlHttpClient client;
    Download d = client.get(silent.url("/feed"), DownloadKind::Text);
    DownloadResult r = finish(client, d);
    EXPECT_FALSE(r.ok());
    // It ends by the client's limit, not by the test's patience.
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

// Released downloads are gone at once, whatever the server is doing.
TEST_F(HttpClientTest, ReleasingADownloadFreesItAtOnce) {
    {
        // The body never ends by itself, so the request is still active after five polls, and only
        // the handle's destructor at the closing brace can free it.
        Download d = client_.get(server_.url("/endless"), DownloadKind::Picture);
        for (int i = 0; i < 5; ++i) client_.poll();
        EXPECT_EQ(client_.activeCount(), 1u);
    }
    EXPECT_EQ(client_.activeCount(), 0u);
    // Moving a download keeps one request; taking it early gives a failure.
    Download a = client_.get(server_.url("/slow"), DownloadKind::Text);
    Download b = std::move(a);
    // The moved-from handle counts as done, so a loop waiting on it would end.
    EXPECT_TRUE(a.done());
    EXPECT_FALSE(b.done());
    // No poll has run since the request began, so this take() comes before any answer and must
    // also drop the request.
    DownloadResult r = b.take();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(client_.activeCount(), 0u);
}
