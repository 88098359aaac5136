// Flight costs, headless: the glider's control pass and one whole frame of each level scene
// with the autopilot flying; neither may allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/game_session.h"
#include "engine/core/atomic_file.h"
#include "game/course/ring.h"
#include "game/flight/autopilot.h"
#include "game/flight/flight_recorder.h"
#include "game/flight/flight_script.h"
#include "game/flight/ghost_glider.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Every allocation of the process is counted, so a pass that allocates shows up. The
// replacements pair malloc with free, which the compiler cannot see across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace updraft;

CommandLine benchCommandLine() {
    CommandLine cl;
    cl.dataDir = "/tmp/updraft-bench-data";
    return cl;
}

struct Level {
    std::string name;
    CommandLine cl = benchCommandLine();
    GameSession session{cl};

    explicit Level(const char* scene) : name(scene) { start(); }
    // Loads the level afresh and lets it settle for a second.
    void start() {
        const std::string& s = name;
        Settings& st = session.settings();
        if (s == "GamePlay") {
            st.setInt("mode", 2);
            st.setInt("innerLevel", 2);
            st.setInt("Ring_In", 2);
            st.setInt("windF", 300);
        } else {
            st.setInt("mode", 1);
            st.setInt("level", 1);
        }
        session.engine().loadScene(s);
        frames(60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            FrameInput in;
            in.accelerometer = autopilot.tilt(session.engine());
            session.engine().frame(in, 1.0f / 60.0f);
        }
    }
    template <class T>
    T* find() {
        for (const auto& o : session.engine().objects())
            if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    FlightScript* glider() { return find<FlightScript>(); }
    Autopilot autopilot;
};

void BM_FlightControlPass(benchmark::State& state) {
    Level level("GamePlay");
    FlightScript* f = level.glider();
    long before = gAllocations.load();
    long passes = 0;
    for (auto _ : state) {
        f->GetInput(0);
        ++passes;
    }
    state.counters["allocations_per_pass"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(passes);
}
BENCHMARK(BM_FlightControlPass);

// The ghost's two per-frame steps in steady flight: the recorder sampling the glider's path and
// the ghost glider flying a recorded one. Neither may allocate while it flies.
void BM_GhostRecordAndPlayback(benchmark::State& state) {
    {
        // A ghost of the course to fly: two minutes along a line.
        GhostPath path;
        path.startRecording(1);
        for (int i = 0; i < 600; ++i) path.add({200.0f - static_cast<float>(i) * 0.3f, 60, 84}, {});
        std::string folder = benchCommandLine().dataDir;
        std::filesystem::create_directories(folder);
        (void)writeFileAtomically(ghostFile(folder, 2, 2), path.encode());
    }
    Level level("GamePlay");
    long allocations = 0, steps = 0;
    auto* recorder = level.find<FlightRecorder>();
    auto* ghost = level.find<GhostGlider>();
    if (!recorder || !ghost || !ghost->flying()) {
        state.SkipWithError("no recorder or no flying ghost in the level");
        return;
    }
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        recorder->onFrame();
        ghost->onFrame();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        // Ten minutes of run clock fill the recording's room: start a new run before that.
        if (++steps % 30000 == 0) {
            state.PauseTiming();
            level.start();
            recorder = level.find<FlightRecorder>();
            ghost = level.find<GhostGlider>();
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(steps, 1L));
}
BENCHMARK(BM_GhostRecordAndPlayback);

// A steady flying frame, whole: input, physics, every component, the GUI passes. Allocations
// are counted over the flying frames only (a restart loads a scene).
void BM_FrameOfLevel(benchmark::State& state, const char* scene) {
    Level level(scene);
    long allocations = 0, flying = 0;
    for (auto _ : state) {
        long before = gAllocations.load();
        level.frames(1);
        if (Ring::isRO || Ring::isGO) {
            // Only flying frames count: start the run again.
            state.PauseTiming();
            level.start();
            state.ResumeTiming();
        } else {
            allocations += gAllocations.load() - before;
            ++flying;
        }
    }
    state.counters["objects"] = static_cast<double>(level.session.engine().objects().size());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(flying, 1L));
}
BENCHMARK_CAPTURE(BM_FrameOfLevel, GamePlay, "GamePlay")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameOfLevel, City, "City")->Unit(benchmark::kMicrosecond);

}  // namespace
