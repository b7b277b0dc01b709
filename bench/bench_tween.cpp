// bench/bench_tween.cpp
// The Tweens service against tweeny, driving the same values in the same binary: 10k and
// 100k concurrent looping float and vec3 tweens, one frame per iteration. "ns_per_tween" is
// the time per tween per frame; "allocs_per_frame" counts operator new calls made while
// frames run, after the set-up (steady state: it should be 0 for ours). Each peer frame is
// a function of its own, so that callgrind can count its instructions beside
// Tweens::update (--toggle-collect).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"

using bench::g_allocations;

namespace {

constexpr double kFrame = 1.0 / 60;

// Durations 1.0 .. 1.6 s, so the tweens do not all wrap in the same frame.
float durationOf(std::size_t i) { return 1.0f + 0.1f * static_cast<float>(i % 7); }

void report(benchmark::State& state, std::size_t tweens, std::size_t allocations) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["ns_per_tween"] = benchmark::Counter(frames * static_cast<double>(tweens) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_TweenFloat_Ours(benchmark::State& state) {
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

[[gnu::noinline]] void tweenyFloatFrame(std::vector<tweeny::tween<float>>& tweens, const std::vector<float>& stepOf,
                                        std::vector<float>& values) {
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        auto& t = tweens[i];
        if (t.progress() >= 1.0f) t.seek(0.0f, true);
        values[i] = t.step(stepOf[i]);
    }
}

void BM_TweenFloat_Peer(benchmark::State& state) {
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
        tweenyFloatFrame(tweens, stepOf, values);
        benchmark::ClobberMemory();
    }
    report(state, n, g_allocations - before);
    benchmark::DoNotOptimize(values.data());
}

void BM_TweenVec3_Ours(benchmark::State& state) {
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

[[gnu::noinline]] void tweenyVec3Frame(std::vector<tweeny::tween<float, float, float>>& tweens,
                                       const std::vector<float>& stepOf, const std::vector<engine::Transform*>& targets) {
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        auto& t = tweens[i];
        if (t.progress() >= 1.0f) t.seek(0.0f, true);
        const std::array<float, 3>& v = t.step(stepOf[i]);
        targets[i]->setLocalPosition({v[0], v[1], v[2]});
    }
}

void BM_TweenVec3_Peer(benchmark::State& state) {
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
        tweenyVec3Frame(tweens, stepOf, targets);
        benchmark::ClobberMemory();
    }
    report(state, n, g_allocations - before);
}

BENCHMARK(BM_TweenFloat_Ours)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFloat_Peer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenVec3_Ours)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenVec3_Peer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"float tweens, 10k: ours / tweeny", "BM_TweenFloat_Ours/10000", "BM_TweenFloat_Peer/10000"},
                                 {"float tweens, 100k: ours / tweeny", "BM_TweenFloat_Ours/100000", "BM_TweenFloat_Peer/100000"},
                                 {"vec3 tweens, 10k: ours / tweeny", "BM_TweenVec3_Ours/10000", "BM_TweenVec3_Peer/10000"},
                                 {"vec3 tweens, 100k: ours / tweeny", "BM_TweenVec3_Ours/100000", "BM_TweenVec3_Peer/100000"}});
}
