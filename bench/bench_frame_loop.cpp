// bench/bench_frame_loop.cpp
// World::frame over N active components with a trivial Update (ours: the whole frame, every
// phase, of which the Update pass is all the work), beside a plain loop of virtual calls over
// a vector of the same number of heap objects doing the same increment (the peer). Reports
// the cost per component of each, their ratio ("vs_plain") and heap allocations per frame in
// steady state. A second plain loop over objects spread in memory as the world's are
// ("vs_spread") tells the cost of the loop apart from the cost of the layout.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/world.h"

#include "bench/alloc_counter.h"

using bench::g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kPerRoot = 1000;   // objects sit under roots, as in a scene

using Clock = std::chrono::steady_clock;

class Ticker : public engine::Component {
public:
    std::uint64_t ticks = 0;

protected:
    void Update() override { ++ticks; }
};

}  // namespace

// Outside the anonymous namespace, not final and not inlined, so the compiler cannot see the
// whole hierarchy and turn the peer's virtual calls into inlined increments.
namespace plain {
struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};

struct Ticker : Base {
    std::uint64_t ticks = 0;
    [[gnu::noinline]] void Update() override { ++ticks; }
};

// The same, laid out in memory as the world lays out a component: as large as one, its count
// where the component's is (past the engine's 64 bytes), each allocated right after a block
// the size of its scene object.
struct SpreadTicker : Base {
    char pad[sizeof(engine::Component) - sizeof(Base)];
    std::uint64_t ticks = 0;
    [[gnu::noinline]] void Update() override { ++ticks; }
};
static_assert(sizeof(SpreadTicker) == sizeof(::Ticker));
}  // namespace plain

namespace {

// Nanoseconds per call of the last run of each benchmark, by component count.
std::map<std::int64_t, double> g_plainNs, g_spreadNs, g_worldNs;

double nsPerCall(Clock::duration d, benchmark::State& state, std::int64_t n) {
    return std::chrono::duration<double, std::nano>(d).count() / (static_cast<double>(state.iterations()) * n);
}

// Calls Update on every item once per iteration; records ns per call in `out`.
void runPlain(benchmark::State& state, const std::vector<plain::Base*>& items, std::map<std::int64_t, double>& out) {
    const std::int64_t n = state.range(0);
    const std::size_t allocationsBefore = g_allocations;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (plain::Base* p : items) p->Update();
        benchmark::ClobberMemory();
    }
    const auto elapsed = Clock::now() - start;
    const std::size_t allocations = g_allocations - allocationsBefore;
    out[n] = nsPerCall(elapsed, state, n);
    state.counters["ns_per_component"] = out[n];
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameLoop_Peer(benchmark::State& state) {
    std::vector<std::unique_ptr<plain::Base>> owned;
    std::vector<plain::Base*> items;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        owned.push_back(std::make_unique<plain::Ticker>());
        items.push_back(owned.back().get());
    }
    runPlain(state, items, g_plainNs);
}

// Not the target's peer: shows how much of the gap is memory layout rather than the loop.
void BM_FrameLoopSpread_Plain(benchmark::State& state) {
    std::vector<std::unique_ptr<plain::Base>> owned;
    std::vector<std::unique_ptr<char[]>> objects;
    std::vector<plain::Base*> items;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        objects.push_back(std::make_unique<char[]>(sizeof(engine::SceneObject)));
        owned.push_back(std::make_unique<plain::SpreadTicker>());
        items.push_back(owned.back().get());
    }
    runPlain(state, items, g_spreadNs);
}

void BM_FrameLoop_Ours(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    engine::World world;
    engine::SceneObject* root = nullptr;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i % kPerRoot == 0) root = &world.CreateObject("root" + std::to_string(i / kPerRoot));
        world.CreateObject("o" + std::to_string(i), &root->transform()).AddComponent<Ticker>();
    }
    // The first frames start the components and drop them from the lists they don't use.
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    const std::size_t allocationsBefore = g_allocations;
    const auto start = Clock::now();
    for (auto _ : state) world.frame(kFrame);
    const auto elapsed = Clock::now() - start;
    const std::size_t allocations = g_allocations - allocationsBefore;
    g_worldNs[n] = nsPerCall(elapsed, state, n);
    state.counters["ns_per_component"] = g_worldNs[n];
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (auto it = g_plainNs.find(n); it != g_plainNs.end()) state.counters["vs_plain"] = g_worldNs[n] / it->second;
    if (auto it = g_spreadNs.find(n); it != g_spreadNs.end()) state.counters["vs_spread"] = g_worldNs[n] / it->second;
    state.SetItemsProcessed(state.iterations() * n);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1'000, 10'000, 100'000, 1'000'000}) b->Arg(n);
}
BENCHMARK(BM_FrameLoop_Peer)->Apply(sizes);
BENCHMARK(BM_FrameLoopSpread_Plain)->Apply(sizes);
BENCHMARK(BM_FrameLoop_Ours)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& [n, ours] : g_worldNs) {
        if (auto it = g_plainNs.find(n); it != g_plainNs.end())
            std::printf("World::frame / plain virtual loop, %lld components: %.2fx\n",
                        static_cast<long long>(n), ours / it->second);
        if (auto it = g_spreadNs.find(n); it != g_spreadNs.end())
            std::printf("World::frame / plain loop laid out like the world, %lld components: %.2fx\n",
                        static_cast<long long>(n), ours / it->second);
    }
    return 0;
}
