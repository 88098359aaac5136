// Frames of the menu scene while the house-ad feed's download waits on a bad promotion server
// on 127.0.0.1: one that answers after 10 s, one that never answers, one that sends an endless
// body. Frames are paced at 60 a second in real time until the download ends by the HTTP
// client's own limits; prints one JSON line per server with the longest and mean frame.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "game/promo/home_ads.h"
#include "tests/engine/net/test_server.h"

using namespace updraft;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kFramePace = std::chrono::microseconds(16667);

void run(const char* name, const std::string& baseUrl) {
    fs::path dataDir = fs::temp_directory_path() / ("updraft-download-bench-" + std::string(name));
    fs::remove_all(dataDir);
    CommandLine cl;
    cl.dataDir = dataDir.string();
    cl.promoUrl = baseUrl;
    GameSession session(cl);
    Engine& engine = session.engine();
    if (!engine.loadScene("Menu")) return;
    auto start = Clock::now();
    double longest = 0, total = 0;
    long frames = 0, longestAt = 0;
    auto next = Clock::now();
    do {
        auto t0 = Clock::now();
        engine.frame({}, 1.0f / 60.0f);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (ms > longest) longest = ms, longestAt = frames;
        total += ms;
        ++frames;
        next += kFramePace;
        std::this_thread::sleep_until(next);
    } while (session.http().activeCount() > 0 && Clock::now() - start < std::chrono::seconds(40));
    double ended = std::chrono::duration<double>(Clock::now() - start).count();
    const HomeAds* ads = HomeAds::instanceRef;
    std::printf(
        "{\"server\":\"%s\",\"frames\":%ld,\"longest_frame_ms\":%.3f,\"longest_at\":%ld,"
        "\"mean_frame_ms\":%.3f,"
        "\"download_ended_after_s\":%.2f,\"feed_read\":%s}\n",
        name, frames, longest, longestAt, total / frames, ended,
        ads && ads->isJesonLoad ? "true" : "false");
    std::fflush(stdout);
    fs::remove_all(dataDir);
}

}  // namespace

int main() {
    logSetQuiet(true);
    test::TestServer server;
    server.server().Get("/slow/ad_images/json_android/(.*)",
                        [&](const httplib::Request&, httplib::Response& r) {
                            server.stall(10);
                            r.set_content("off_0_[]", "text/plain");
                        });
    server.server().Get(
        "/endless/ad_images/json_android/(.*)", [&](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
                std::string chunk(4096, 'z');
                return !server.stopping() && sink.write(chunk.data(), chunk.size());
            });
        });
    server.start();
    test::SilentServer silent;
    run("slow", server.url("/slow/ad_images/"));
    run("silent", silent.url("/ad_images/"));
    run("endless", server.url("/endless/ad_images/"));
    return 0;
}
