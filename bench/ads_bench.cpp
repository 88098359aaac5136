// What the simulated ad networks add to a frame: the network's step with nothing due, with a
// notification raised and handled on its thread every frame, and a whole menu frame with the
// dispatcher and its banner.
#include <benchmark/benchmark.h>

#include "app/frame_driver.h"
#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/platform/simulated/simulated_ad_screen.h"

using namespace updraft;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_AdScreenIdleFrame(benchmark::State& state) {
    SimulatedAdNetwork network;
    SimulatedVideoAds video;
    SimulatedAdScreen screen(network, video);
    AdHandle banner = network.createBanner("unit", BannerSize::Standard, BannerPosition::Top);
    network.load(banner, AdRequest{});
    for (auto _ : state) {
        FrameInput in;
        screen.beginFrame(in, kFrame);
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(BM_AdScreenIdleFrame);

// A load answered every frame: one hand-over to the thread and back per frame.
void BM_AdScreenFrameWithANotification(benchmark::State& state) {
    SimulatedAdNetwork network;
    SimulatedVideoAds video;
    SimulatedAdScreen screen(network, video);
    AdHandle ad = network.createInterstitial("unit");
    int handled = 0;
    network.subscribe(ad, AdEvent::Loaded, [&](AdHandle, const AdEventData&) { ++handled; });
    for (auto _ : state) {
        network.load(ad, AdRequest{});
        FrameInput in;
        screen.beginFrame(in, kFrame);
    }
    network.settle();
    benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_AdScreenFrameWithANotification);

// A frame of the menu scene with its dispatcher and banner, as the headless runner runs it.
void BM_MenuFrameWithAds(benchmark::State& state) {
    logSetQuiet(true);
    CommandLine cl;
    cl.dataDir = "/tmp/updraft-ads-bench";
    cl.promoUrl = "http://127.0.0.1:9/";
    GameSession session(cl);
    if (!session.engine().loadScene("Menu")) {
        state.SkipWithError("no Menu scene");
        return;
    }
    FrameDriver driver(session.engine(), {.adScreen = &session.ads()});
    for (auto _ : state) driver.frame(kFrame);
    logSetQuiet(false);
}
BENCHMARK(BM_MenuFrameWithAds)->Unit(benchmark::kMicrosecond);

}  // namespace
