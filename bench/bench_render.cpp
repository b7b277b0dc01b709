// Rendering one frame of the gameplay scene at 1280x720 off-screen, on one core, for each
// level (argument: the stored level number), beside its peer: SDL's software renderer only
// clearing and presenting the same surface, the floor under any frame. Reports frames per
// second, triangles and UI elements per frame, and the C++ heap allocations per frame and the
// heap growth over the whole run (buffers are reused, so it should stay at 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <SDL.h>

#include "app/register_types.h"
#include "bench/alloc_counter.h"
#include "bench/ratio_reporter.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/offscreen_target.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The source tree's content, or another folder named by SHIPYARD_CONTENT (to try a variant).
std::string contentDir() {
    const char* dir = std::getenv("SHIPYARD_CONTENT");
    return dir && *dir ? dir : SHIPYARD_CONTENT_DIR;
}

void BM_RenderGameplay(benchmark::State& state) {
    static const bool registered = (shipyard::registerAllTypes(), true);
    (void)registered;
    const int quiet = engine::log().addSink([](const engine::LogLine&) {});
    {
        engine::World world;
        auto& scenes = world.service<engine::SceneManager>();
        if (!scenes.setContent(contentDir())) {
            state.SkipWithError(("no usable build list in " + contentDir()).c_str());
            engine::log().removeSink(quiet);
            return;
        }
        auto& settings = world.service<engine::Settings>();
        settings.values = scenes.buildList().settings;
        settings.values["screenWidth"] = kWidth;
        settings.values["screenHeight"] = kHeight;
        world.service<engine::Screen>().setSize({kWidth, kHeight});
        world.service<engine::Prefs>().store().setInt("level", static_cast<int>(state.range(0)));
        if (!scenes.loadNow("Gameplay")) {
            state.SkipWithError("cannot load the gameplay scene");
            engine::log().removeSink(quiet);
            return;
        }
        // Past the level's start: its objects are up and the opening screens have gone.
        for (int i = 0; i < 240; ++i) world.frame(1.0 / 60);

        engine::OffscreenTarget target(kWidth, kHeight);
        engine::RenderStats stats = target.render(world);   // warm: textures and text uploaded
        const std::size_t allocationsBefore = bench::g_allocations, liveBefore = bench::g_liveBytes;
        for (auto _ : state) {
            stats = target.render(world);
            benchmark::DoNotOptimize(stats);
        }
        state.counters["allocs/frame"] = static_cast<double>(bench::g_allocations - allocationsBefore) /
                                         static_cast<double>(state.iterations());
        state.counters["growth_KiB"] = (static_cast<double>(bench::g_liveBytes) - static_cast<double>(liveBefore)) / 1024;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["triangles"] = stats.triangles;
        state.counters["uiElements"] = stats.uiElements;
    }
    engine::log().removeSink(quiet);
}
BENCHMARK(BM_RenderGameplay)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClearAndPresentOnly(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ClearAndPresentOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"level 4 frame over a bare clear", "BM_RenderGameplay/4", "BM_ClearAndPresentOnly"},
                                 {"level 5 frame over a bare clear", "BM_RenderGameplay/5", "BM_ClearAndPresentOnly"}});
}
