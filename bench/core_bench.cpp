// Core costs: stored settings on the per-frame path, and the frame loop's own overhead.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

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

}  // namespace
