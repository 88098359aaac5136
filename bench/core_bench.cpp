// Core costs: stored settings on the per-frame path, the frame loop's own overhead, and the
// scene loader reading and building a level (its limits checked, its template copies made).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/scene_loader.h"

using namespace updraft;

namespace {

void BM_SettingsReadInt(benchmark::State& state) {
    Settings s;
    for (int i = 0; i < 20; ++i) s.setInt("key" + std::to_string(i), i);
    s.setInt("isAdsWait", 0);
    for (auto _ : state) benchmark::DoNotOptimize(s.getInt("isAdsWait"));
}
BENCHMARK(BM_SettingsReadInt);

void BM_SettingsWriteFloat(benchmark::State& state) {
    Settings s;
    for (int i = 0; i < 20; ++i) s.setInt("key" + std::to_string(i), i);
    float v = 0;
    for (auto _ : state) {
        s.setFloat("pressure", v);
        v += 0.001f;
    }
}
BENCHMARK(BM_SettingsWriteFloat);

// An empty component on every object: the loop's cost per object and step.
class Idle : public Component {
public:
    static void describe(TypeBuilder<Idle>&) {}
};

void BM_FrameOf1000IdleObjects(benchmark::State& state) {
    ComponentRegistry registry;
    registry.add<Idle>("Idle");
    Settings settings;
    Engine engine(registry, settings, {});
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = engine.createObject("object " + std::to_string(i));
        o.addComponent(*registry.find("Idle"));
        engine.createComponents(o);
    }
    FrameInput input;
    for (auto _ : state) engine.frame(input, 1.0f / 60.0f);
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_FrameOf1000IdleObjects)->Unit(benchmark::kMicrosecond);

// Reads, checks and builds a level scene without starting it: the loader's own cost.
void BM_ReadAndBuildLevelScene(benchmark::State& state, const char* scene) {
    namespace fs = std::filesystem;
    CommandLine cl;
    cl.dataDir = (fs::temp_directory_path() / "updraft-bench-data").string();
    GameSession session(cl);
    std::string file = session.engine().findSceneFile(scene);
    for (auto _ : state) {
        Json doc;
        if (auto why = readJsonFile(file, doc)) return state.SkipWithError(why->c_str());
        BuiltObjects built;
        if (auto err = buildScene(session.engine(), doc, file, built))
            return state.SkipWithError(err->c_str());
        state.counters["objects"] = static_cast<double>(built.objects.size());
    }
}
BENCHMARK_CAPTURE(BM_ReadAndBuildLevelScene, City, "City")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndBuildLevelScene, GamePlay, "GamePlay")->Unit(benchmark::kMillisecond);

}  // namespace
