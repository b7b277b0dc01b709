// bench_tween: the Tweens service against tweeny, driving the same values in the same
// binary: 10k and 100k concurrent looping float and vec3 tweens, one frame per iteration.
// "per_tween" is the time per tween per frame; "allocs_per_frame" counts operator new calls
// made while frames run, after the set-up (steady state: it should be 0 for ours).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

#include "bench/alloc_counter.h"

using bench::g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60;

// Durations 1.0 .. 1.6 s, so the tweens do not all wrap in the same frame.
float durationOf(std::size_t i) { return 1.0f + 0.1f * static_cast<float>(i % 7); }

void report(benchmark::State& state, std::size_t tweens, std::size_t allocations) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["per_tween"] = benchmark::Counter(frames * static_cast<double>(tweens),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_Tweens_Float(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    engine::World world;
    engine::SceneObject& holder = world.CreateObject("Holder");
    std::vector<float> values(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        engine::tween::value(holder, 1.0f, durationOf(i), [v] { return *v; }, [v](float x) { *v = x; }).setLoops(-1);
    }
    world.frame(kFrame);   // every tween started
    const std::size_t before = g_allocations;
    for (auto _ : state) world.frame(kFrame);
    report(state, n, g_allocations - before);
    benchmark::DoNotOptimize(values.data());
}

void BM_Tweeny_Float(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> stepOf;
    tweens.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(static_cast<int>(durationOf(i) * 1000)).via(tweeny::easing::quadraticOut));
        stepOf.push_back(static_cast<float>(kFrame / durationOf(i)));
    }
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            auto& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0.0f, true);
            values[i] = t.step(stepOf[i]);
        }
        benchmark::ClobberMemory();
    }
    report(state, n, g_allocations - before);
    benchmark::DoNotOptimize(values.data());
}

void BM_Tweens_Vec3(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    engine::World world;
    for (std::size_t i = 0; i < n; ++i) {
        engine::SceneObject& o = world.CreateObject("Item");
        engine::tween::moveLocal(o, {1, 2, 3}, durationOf(i)).setLoops(-1);
    }
    world.frame(kFrame);
    const std::size_t before = g_allocations;
    for (auto _ : state) world.frame(kFrame);
    report(state, n, g_allocations - before);
}

void BM_Tweeny_Vec3(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    engine::World world;
    std::vector<engine::Transform*> targets;
    std::vector<tweeny::tween<float, float, float>> tweens;
    std::vector<float> stepOf;
    tweens.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        targets.push_back(&world.CreateObject("Item").transform());
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                             .to(1.0f, 2.0f, 3.0f)
                             .during(static_cast<int>(durationOf(i) * 1000))
                             .via(tweeny::easing::quadraticOut));
        stepOf.push_back(static_cast<float>(kFrame / durationOf(i)));
    }
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            auto& t = tweens[i];
            if (t.progress() >= 1.0f) t.seek(0.0f, true);
            const std::array<float, 3>& v = t.step(stepOf[i]);
            targets[i]->setLocalPosition({v[0], v[1], v[2]});
        }
        benchmark::ClobberMemory();
    }
    report(state, n, g_allocations - before);
}

BENCHMARK(BM_Tweens_Float)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny_Float)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweens_Vec3)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny_Vec3)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
