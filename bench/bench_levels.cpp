// bench/bench_levels.cpp
// Heap allocations of the game's own frames: the gameplay scene at each level (argument: the
// stored level number), past its opening screens, run for 600 frames of 1/60 s with every
// operator new of the process counted, no trace kept (as the game runs). Two kinds of frame are
// counted apart: those in which a sound starts (the audio output is a counter that allocates
// nothing), so a sound's start shows even where it is rare; and those in which an HTTP request
// of the ads starts or ends, and the frame after an end (where its reader runs): these are
// paced by the network, not by the game, and a failed fetch's error lines allocate. Reports,
// per level:
//   allocs_per_frame    allocations per frame in the other frames, the steady state,
//   sounds              sounds started over the 600 frames,
//   allocs_at_sounds    allocations in the frames in which some sound started,
//   replies             HTTP requests started or ended,
//   allocs_at_replies   allocations in their frames.
// Steady-state frames and sound starts should allocate nothing. No peer.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/gameplay_level.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/net/http_client.h"

namespace {

constexpr int kFrames = 600;

class CountingOutput final : public engine::AudioOutput {
public:
    void start(const engine::Voice&) override { ++starts; }
    void stop(engine::VoiceId) override {}
    void setPaused(bool) override {}
    std::size_t starts = 0;
};

void BM_LevelFrames(benchmark::State& state) {
    bench::GameplayLevel level(static_cast<int>(state.range(0)));
    if (!level.error().empty()) {
        state.SkipWithError(level.error().c_str());
        return;
    }
    engine::World& world = level.world();
    CountingOutput output;
    world.service<engine::AudioSystem>().setOutput(&output);
    const engine::HttpClient& http = world.service<engine::HttpClient>();
    std::size_t quietAllocations = 0, quietFrames = 0, soundAllocations = 0, replies = 0, replyAllocations = 0;
    bool replyBefore = false;
    for (auto _ : state) {
        const std::size_t allocations = bench::g_allocations, starts = output.starts, inFlight = http.inFlight();
        world.frame(1.0 / 60);
        const std::size_t made = bench::g_allocations - allocations;
        const bool reply = http.inFlight() != inFlight;
        if (reply) ++replies;
        if (output.starts != starts) {
            soundAllocations += made;
        } else if (reply || replyBefore) {
            replyAllocations += made;
        } else {
            quietAllocations += made;
            ++quietFrames;
        }
        replyBefore = reply && http.inFlight() < inFlight;
    }
    world.service<engine::AudioSystem>().setOutput(nullptr);
    state.counters["allocs_per_frame"] = quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["sounds"] = static_cast<double>(output.starts);
    state.counters["allocs_at_sounds"] = static_cast<double>(soundAllocations);
    state.counters["replies"] = static_cast<double>(replies);
    state.counters["allocs_at_replies"] = static_cast<double>(replyAllocations);
}
BENCHMARK(BM_LevelFrames)->DenseRange(1, 6)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
