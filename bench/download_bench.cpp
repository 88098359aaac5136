// Frames of the menu scene while the house ads download from a promotion server on 127.0.0.1.
// Bad servers: one that answers the feed after 10 s, one that never answers, one that sends an
// endless body; frames run until the download ends by the HTTP client's own limits. Pictures
// at the largest size the game takes: a 2048 x 2048 JPEG and a 2048 x 2048 16-bit PNG; frames
// run until the picture is ready. Frames are paced at 60 a second in real time; prints one
// JSON line per case with the longest and mean frame (wall time of the engine's frame).
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "app/game_session.h"
#include "engine/core/log.h"
#include "game/promo/home_ads.h"
#include "tests/engine/net/test_server.h"

using namespace updraft;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kFramePace = std::chrono::microseconds(16667);

// A smooth picture with some detail, as a game's poster has: RGB, 8 bits.
std::vector<uint8_t> poster(int size) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = static_cast<uint8_t>(x / 8);
            p[1] = static_cast<uint8_t>(y / 8);
            p[2] = static_cast<uint8_t>(((x / 32 + y / 32) % 2) * 120 + (x * y) % 37);
        }
    return rgb;
}

std::string jpeg2048() {
    std::vector<uint8_t> rgb = poster(2048);
    std::string out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, 2048, 2048, 3, rgb.data(), 90);
    return out;
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be32(static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    be32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// RGBA at 16 bits a channel: 33 MB decoded from a few tens of kilobytes.
std::string png16bit2048() {
    const int size = 2048;
    std::string raw;
    raw.reserve(static_cast<size_t>(size) * (1 + size * 8));
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);
        for (int x = 0; x < size; ++x) {
            // Broad bands, so it packs as small as such a picture does on a server.
            uint16_t v[4] = {static_cast<uint16_t>(y / 256 * 8192), 0x8000,
                             static_cast<uint16_t>(x / 256 * 8192), 0xFFFF};
            for (uint16_t c : v) {
                raw.push_back(static_cast<char>(c >> 8));
                raw.push_back(static_cast<char>(c & 0xFF));
            }
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    std::string ihdr;
    for (uint32_t v : {static_cast<uint32_t>(size), static_cast<uint32_t>(size)})
        for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    ihdr += std::string("\x10\x06\x00\x00\x00", 5);  // 16 bits, RGBA
    std::string out("\x89PNG\r\n\x1a\n", 8);
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", "");
    return out;
}

struct Frames {
    double longest = 0, total = 0;
    long count = 0, longestAt = 0;
};

// Frames paced at 60 a second until `done` holds or `limit` passed.
Frames runFrames(Engine& engine, const std::function<bool()>& done, std::chrono::seconds limit) {
    Frames f;
    auto start = Clock::now();
    auto next = start;
    do {
        auto t0 = Clock::now();
        engine.frame({}, 1.0f / 60.0f);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (ms > f.longest) f.longest = ms, f.longestAt = f.count;
        f.total += ms;
        ++f.count;
        next += kFramePace;
        std::this_thread::sleep_until(next);
    } while (!done() && Clock::now() - start < limit);
    return f;
}

void runPicture(const char* name, const std::string& baseUrl, size_t bytes) {
    fs::path dataDir = fs::temp_directory_path() / ("updraft-download-bench-" + std::string(name));
    fs::remove_all(dataDir);
    CommandLine cl;
    cl.dataDir = dataDir.string();
    cl.promoUrl = baseUrl;
    GameSession session(cl);
    Engine& engine = session.engine();
    if (!engine.loadScene("Menu")) return;
    auto start = Clock::now();
    auto ready = [] {
        const HomeAds* ads = HomeAds::instanceRef;
        return ads && ads->isJesonLoad && !ads->isChecking && ads->isAdsLoad;
    };
    Frames f = runFrames(engine, ready, std::chrono::seconds(20));
    double ended = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "{\"picture\":\"%s\",\"bytes\":%zu,\"frames\":%ld,\"longest_frame_ms\":%.3f,"
        "\"longest_at\":%ld,\"mean_frame_ms\":%.3f,\"picture_ready_after_s\":%.2f,"
        "\"loaded\":%s}\n",
        name, bytes, f.count, f.longest, f.longestAt, f.total / f.count, ended,
        ready() ? "true" : "false");
    std::fflush(stdout);
    fs::remove_all(dataDir);
}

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
    Frames f = runFrames(
        engine, [&] { return session.http().activeCount() == 0; }, std::chrono::seconds(40));
    double ended = std::chrono::duration<double>(Clock::now() - start).count();
    const HomeAds* ads = HomeAds::instanceRef;
    std::printf(
        "{\"server\":\"%s\",\"frames\":%ld,\"longest_frame_ms\":%.3f,\"longest_at\":%ld,"
        "\"mean_frame_ms\":%.3f,"
        "\"download_ended_after_s\":%.2f,\"feed_read\":%s}\n",
        name, f.count, f.longest, f.longestAt, f.total / f.count, ended,
        ads && ads->isJesonLoad ? "true" : "false");
    std::fflush(stdout);
    fs::remove_all(dataDir);
}

}  // namespace

int main(int argc, char** argv) {
    logSetQuiet(true);
    // `pictures`: the picture cases alone.
    const bool picturesOnly = argc > 1 && std::string(argv[1]) == "pictures";
    const std::string jpeg = jpeg2048(), png = png16bit2048();
    const std::string feed = R"(true_0_[{"name":"A","id":"com.updraft.a"},)"
                             R"({"name":"B","id":"com.updraft.b"},{"name":"C","id":"com.updraft.c"},)"
                             R"({"name":"D","id":"com.updraft.d"},{"name":"E","id":"com.updraft.e"}])";
    test::TestServer server;
    for (const char* kind : {"jpeg", "png16"}) {
        const std::string& body = std::string(kind) == "jpeg" ? jpeg : png;
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
        // `const char* + std::string&&`.
        std::string folder = "/";
        folder += kind;
        folder += "/ad_images/";
        server.server().Get(folder + "json_android/(.*)",
                            [feed](const httplib::Request&, httplib::Response& r) {
                                r.set_content(feed, "text/plain");
                            });
        server.server().Get(folder + "android_Landscape/(.*)",
                            [&body](const httplib::Request&, httplib::Response& r) {
                                r.set_content(body, "image/jpeg");
                            });
    }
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
    runPicture("jpeg_2048", server.url("/jpeg/ad_images/"), jpeg.size());
    runPicture("png16_2048", server.url("/png16/ad_images/"), png.size());
    if (picturesOnly) return 0;
    test::SilentServer silent;
    run("slow", server.url("/slow/ad_images/"));
    run("silent", silent.url("/ad_images/"));
    run("endless", server.url("/endless/ad_images/"));
    return 0;
}
