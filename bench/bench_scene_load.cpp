// bench/bench_scene_load.cpp
// Loading a scene file of N objects (groups of 100: a row and its 99 crates, each crate with a
// mesh and a renderer), both sides from the same file on disk, once per iteration:
//  - ours: SceneLoader::load, what the scene manager runs (read the file, parse it, build
//    every object, activate them), its parsed document freed before the load returns; the
//    world's teardown after each load is not part of a load and is left out of the time;
//  - the peer: reading the same file and parsing it with nlohmann alone, its document freed.
// Reports time and the peak heap bytes of each (a counting operator new in this binary).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

#include "bench/alloc_counter.h"
#include "bench/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string makeScene(int objects) {
    nlohmann::json roots = nlohmann::json::array();
    const int groups = objects / 100;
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

// A folder of scene files, one per size, written once and removed at exit.
struct SceneFiles {
    bench::TempDir folder{"scenes"};
    const fs::path& dir = folder.dir;
    std::map<int, std::string> names;
    const std::string& file(int objects) {
        auto [it, fresh] = names.try_emplace(objects, "scene" + std::to_string(objects) + ".json");
        if (fresh) std::ofstream(dir / it->second, std::ios::binary) << makeScene(objects);
        return it->second;
    }
};

SceneFiles& files() {
    static SceneFiles f;
    return f;
}

void BM_SceneLoad_Peer(benchmark::State& state) {
    const fs::path path = files().dir / files().file(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = bench::resetPeak();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto doc = nlohmann::json::parse(text.str());
        benchmark::DoNotOptimize(doc);
        peak = bench::g_peakBytes - before;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_SceneLoad_Ours(benchmark::State& state) {
    engine::registerCoreTypes();
    const std::string& file = files().file(static_cast<int>(state.range(0)));
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = bench::resetPeak();
        auto world = std::make_unique<engine::World>();
        engine::SceneLoader loader(*world, files().dir);
        auto r = loader.load(file, world->activeScene());
        if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
        benchmark::DoNotOptimize(r);
        peak = bench::g_peakBytes - before;
        state.PauseTiming();   // the loaded world's teardown is not part of the load
        world.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(files().dir / file)));
}

// 10k objects is the target's size; the others make the scaling table.
void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1'000, 10'000, 100'000, 1'000'000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SceneLoad_Peer)->Apply(sizes);
BENCHMARK(BM_SceneLoad_Ours)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
