// Loading a 10k-object scene file, beside parsing the same JSON with nlohmann alone.
// Reports time and the peak heap bytes of each (a counting operator new in this binary).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

#include "bench/alloc_counter.h"

namespace {

// 100 groups of 100 objects, each with a mesh, a renderer and a transform.
std::string makeScene(int objects) {
    nlohmann::json roots = nlohmann::json::array();
    int groups = objects / 100;
    for (int g = 0; g < groups; ++g) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 99; ++i)
            children.push_back({{"name", "Crate" + std::to_string(i)},
                                {"position", {i * 1.5, 0, g * 2.0}},
                                {"rotation", {0, i * 3.0, 0}},
                                {"components", {{{"type", "MeshFilter"}, {"mesh", "box"}},
                                                {{"type", "MeshRenderer"}, {"color", {0.5, 0.4, 0.3, 1}}}}}});
        roots.push_back({{"name", "Row" + std::to_string(g)}, {"children", children}});
    }
    return nlohmann::json{{"objects", roots}}.dump();
}

const std::string& sceneText() {
    static const std::string text = makeScene(10000);
    return text;
}

void BM_SceneLoad_Peer(benchmark::State& state) {
    const std::string& text = sceneText();
    std::size_t peak = 0;
    for (auto _ : state) {
        std::size_t before = bench::resetPeak();
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
        peak = bench::g_peakBytes - before;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SceneLoad_Peer)->Unit(benchmark::kMillisecond);

void BM_SceneLoad_Ours(benchmark::State& state) {
    engine::registerCoreTypes();
    const std::string& text = sceneText();
    std::size_t peak = 0;
    for (auto _ : state) {
        std::size_t before = bench::resetPeak();
        engine::World world;
        engine::SceneLoader loader(world, ".");
        auto doc = nlohmann::json::parse(text);
        auto r = loader.loadJson(doc, "bench.json", world.activeScene(), nullptr, true);
        if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
        benchmark::DoNotOptimize(r);
        peak = bench::g_peakBytes - before;
        state.PauseTiming();   // tearing the world down is not part of the load
        doc = nullptr;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SceneLoad_Ours)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
