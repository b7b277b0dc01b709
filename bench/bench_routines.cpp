// bench/bench_routines.cpp
// The cost of one routine resume (N routines each looping on NextFrame) and of one by-name
// schedule fire (N components rescheduling themselves every frame), beside a plain
// std::function call queue making the same number of calls, each call queuing its next one.
// Reports ns per call, the ratio to the queue ("vs_queue") and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

#include "bench/alloc_counter.h"

using bench::g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kPerRoot = 1000;

using Clock = std::chrono::steady_clock;

engine::Routine loopEveryFrame(std::uint64_t& resumes) {
    for (;;) {
        ++resumes;
        co_await engine::NextFrame();
    }
}

class Looper : public engine::Component {};

class Repeater : public engine::Component {
public:
    std::uint64_t fires = 0;
    void Tick() {
        ++fires;
        Schedule("Tick", 0);
    }
    static void reflect(engine::Reflect<Repeater>& r) { r.op("Tick", &Repeater::Tick); }
};

// A call that counts and queues itself for the next round; small enough for std::function
// to hold without allocating.
struct Step {
    std::uint64_t* count;
    std::vector<std::function<void()>>* next;
    void operator()() const {
        ++*count;
        next->push_back(*this);
    }
};

std::map<std::string, std::map<std::int64_t, double>> g_ns;   // benchmark -> N -> ns per call

// Times the loop the way the framework does and records ns per call and allocations.
template <class F>
void measure(benchmark::State& state, const char* name, F&& once) {
    const std::int64_t n = state.range(0);
    const std::size_t allocationsBefore = g_allocations;
    const auto start = Clock::now();
    for (auto _ : state) once();
    const auto elapsed = Clock::now() - start;
    const std::size_t allocations = g_allocations - allocationsBefore;
    const double iterations = static_cast<double>(state.iterations());
    double ns = std::chrono::duration<double, std::nano>(elapsed).count() / (iterations * static_cast<double>(n));
    g_ns[name][n] = ns;
    state.counters["ns_per_call"] = ns;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / iterations;
    if (auto it = g_ns["queue"].find(n); std::string(name) != "queue" && it != g_ns["queue"].end())
        state.counters["vs_queue"] = ns / it->second;
    state.SetItemsProcessed(state.iterations() * n);
}

template <class C>
std::vector<C*> spawn(engine::World& world, std::int64_t n) {
    std::vector<C*> out;
    engine::SceneObject* root = nullptr;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i % kPerRoot == 0) root = &world.CreateObject("root" + std::to_string(i / kPerRoot));
        out.push_back(world.CreateObject("o" + std::to_string(i), &root->transform()).AddComponent<C>());
    }
    return out;
}

void BM_FunctionQueue(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    std::uint64_t count = 0;
    std::vector<std::function<void()>> queue, next;
    queue.reserve(static_cast<std::size_t>(n));
    next.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) queue.emplace_back(Step{&count, &next});
    measure(state, "queue", [&] {
        for (auto& f : queue) f();
        queue.swap(next);
        next.clear();
    });
    benchmark::DoNotOptimize(count);
}

void BM_RoutineResume(benchmark::State& state) {
    engine::World world;
    std::uint64_t resumes = 0;
    for (Looper* c : spawn<Looper>(world, state.range(0))) c->StartRoutine(loopEveryFrame(resumes));
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    measure(state, "routine", [&] { world.frame(kFrame); });
    benchmark::DoNotOptimize(resumes);
}

void BM_ScheduleFire(benchmark::State& state) {
    engine::World world;
    for (Repeater* c : spawn<Repeater>(world, state.range(0))) c->Schedule("Tick", 0);
    // Long enough for the schedule list to reach its steady size.
    for (int i = 0; i < 8; ++i) world.frame(kFrame);
    measure(state, "schedule", [&] { world.frame(kFrame); });
}

// The queue is the peer of both, so it runs under each one's name, right before it.
BENCHMARK(BM_FunctionQueue)->Name("BM_RoutineResume_Peer")->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_RoutineResume)->Name("BM_RoutineResume_Ours")->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_FunctionQueue)->Name("BM_ScheduleFire_Peer")->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_ScheduleFire)->Name("BM_ScheduleFire_Ours")->Arg(1'000)->Arg(10'000)->Arg(100'000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"routine", "schedule"})
        for (auto& [n, ns] : g_ns[name])
            if (auto it = g_ns["queue"].find(n); it != g_ns["queue"].end())
                std::printf("%s / function queue, N = %lld: %.2fx\n", name, static_cast<long long>(n), ns / it->second);
    return 0;
}
