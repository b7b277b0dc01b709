// bench/bench_tween.cpp
// The Tweens service against tweeny, driving the same values in the same binary: N
// concurrent looping tweens, one frame per iteration, each tween with its own target as the
// game uses them: float tweens of a widget's field (one object with a fader component per
// tween, through a getter and a setter), vec3 tweens of an object's local position. Ours
// times World::frame (the whole frame, of which the tween pass is all the work); the peer
// times tweeny stepping the same tweens and writing the same fields. "ns_per_tween" is the
// time per tween per frame; "allocs_per_frame" counts operator new calls made while frames
// run, after the set-up (steady state: it should be 0 for ours). Each peer frame is a
// function of its own, so that callgrind can count its instructions beside Tweens::update
// (--toggle-collect).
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

// A widget's field that tweens drive, as a fade drives an image's alpha.
class Fader : public engine::Component {
public:
    float alpha = 0;
};

// One object with a fader per tween, under roots of 1000 as in a scene.
std::vector<Fader*> makeFaders(engine::World& world, std::size_t n) {
    std::vector<Fader*> out;
    engine::SceneObject* root = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 1000 == 0) root = &world.CreateObject("Root");
        out.push_back(world.CreateObject("Item", &root->transform()).AddComponent<Fader>());
    }
    return out;
}

void BM_TweenFloat_Ours(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    engine::World world;
    const std::vector<Fader*> faders = makeFaders(world, n);
    for (std::size_t i = 0; i < n; ++i) {
        Fader* f = faders[i];
        engine::tween::value(*f, 1.0f, durationOf(i), [f] { return f->alpha; }, [f](float a) { f->alpha = a; }).setLoops(-1);
    }
    world.frame(kFrame);   // every tween started
    const std::size_t before = g_allocations;
    for (auto _ : state) world.frame(kFrame);
    report(state, n, g_allocations - before);
}

[[gnu::noinline]] void tweenyFloatFrame(std::vector<tweeny::tween<float>>& tweens, const std::vector<float>& stepOf,
                                        const std::vector<Fader*>& faders) {
    for (std::size_t i = 0; i < tweens.size(); ++i) {
        auto& t = tweens[i];
        if (t.progress() >= 1.0f) t.seek(0.0f, true);
        faders[i]->alpha = t.step(stepOf[i]);
    }
}

void BM_TweenFloat_Peer(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    engine::World world;
    const std::vector<Fader*> faders = makeFaders(world, n);
    std::vector<tweeny::tween<float>> tweens;
    std::vector<float> stepOf;
    tweens.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(static_cast<int>(durationOf(i) * 1000)).via(tweeny::easing::quadraticOut));
        stepOf.push_back(static_cast<float>(kFrame / durationOf(i)));
    }
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        tweenyFloatFrame(tweens, stepOf, faders);
        benchmark::ClobberMemory();
    }
    report(state, n, g_allocations - before);
}

void BM_TweenVec3_Ours(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::size_t i = 0;
    engine::World world;
    for (Fader* f : makeFaders(world, n)) engine::tween::moveLocal(f->gameObject(), {1, 2, 3}, durationOf(i++)).setLoops(-1);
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
    for (Fader* f : makeFaders(world, n)) targets.push_back(&f->transform());
    for (std::size_t i = 0; i < n; ++i) {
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

// 65536 is the target's size; the others make the scaling table.
void sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1'000, 10'000, 65'536, 100'000, 1'000'000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_TweenFloat_Ours)->Apply(sizes);
BENCHMARK(BM_TweenFloat_Peer)->Apply(sizes);
BENCHMARK(BM_TweenVec3_Ours)->Apply(sizes);
BENCHMARK(BM_TweenVec3_Peer)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"float tweens, 64k: ours / tweeny", "BM_TweenFloat_Ours/65536", "BM_TweenFloat_Peer/65536"},
                                 {"vec3 tweens, 64k: ours / tweeny", "BM_TweenVec3_Ours/65536", "BM_TweenVec3_Peer/65536"}});
}
