// bench/bench_render.cpp
// Frames of the gameplay scene drawn off-screen on llvmpipe (EGL, Mesa's surfaceless
// platform), each read back, as the game's snapshots and tests draw them. Every case times
// the drawing of one frame of the same world state, after one untimed frame that uploads the
// level's meshes, pictures and text:
//   BM_RenderLevel_Ours/<level>   1280x720, no MSAA, shadows from the main directional light;
//   BM_RenderLevel_Peer/<level>   the SDL painter the GL renderer replaced, same level, same
//                                 size, into a surface (it has no shadows, depth or light);
//   BM_RenderMsaa4_Ours/<level>   1280x720 with 4x MSAA, shadows;
//   BM_Render1080_Ours/<level>    1920x1080 (a 1920x1080 screen), no MSAA, shadows;
//   BM_Render1080Msaa4_Ours/...   the same with 4x MSAA;
//   BM_RenderProps_Ours/<level>   1280x720, no MSAA, shadows, with 1,000 more props of two
//                                 of the shipped models (500 each) over the ground around
//                                 the camera, as a level dressed with a thousand props;
// and for those the floor as their peer (_Peer): a bare clear and read-back of a framebuffer
// of the same size and samples, what any frame costs before it draws anything.
// The four last run on the busiest level only: the one whose frame draws the most triangles,
// found when the binary starts. A level whose main light casts no shadows gets shadows
// ("Soft") for the benchmark, or a sun where it has no directional light ("sun_added").
// llvmpipe draws with LP_NUM_THREADS threads (the report sets it to the cores it pins to).
// Times are wall time; the CPU column is the whole process's (llvmpipe's threads included).
// Counters: fps, triangles and draw calls of the 3D view, mesh parts drawn into the shadow map
// (shadow_casters) and culled, UI elements, C++ heap allocations per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/gameplay_level.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/gl/device.h"
#include "engine/render/light.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/sdl_legacy/offscreen_target.h"

namespace {

constexpr int kLevels = 6;
constexpr int kProps = 1000;
const char* const kPropModels[] = {"models/container_blue.glb", "models/bush.glb"};

struct View {
    int width, height, samples;
    bool props;
};

// Shadows on the light the renderer takes as the main one (the brightest directional light
// when the scene names none), or a sun where there is no directional light at all.
bool ensureShadows(engine::World& world) {
    engine::Light* brightest = nullptr;
    for (engine::Light* light : world.FindObjectsOfType<engine::Light>())
        if (light->lightType == engine::LightType::Directional && (!brightest || light->intensity > brightest->intensity))
            brightest = light;
    if (brightest) {
        if (brightest->shadows == engine::LightShadows::None) brightest->shadows = engine::LightShadows::Soft;
        return false;
    }
    engine::SceneObject& sun = world.CreateObject("Bench sun");
    sun.transform().setLocalEulerAngles({50, -30, 0});
    auto* light = sun.AddComponent<engine::Light>();
    light->shadows = engine::LightShadows::Soft;
    return true;
}

// kProps props on a grid over the ground around the main camera, the two models in turn.
void addProps(engine::World& world) {
    glm::vec3 centre{0};
    if (engine::Camera* camera = engine::Camera::main(world)) centre = camera->gameObject().transform().position();
    constexpr int kSide = 32;   // 32 x 32 places, the first kProps of them used
    constexpr float kSpacing = 4;
    for (int i = 0; i < kProps; ++i) {
        engine::SceneObject& prop = world.CreateObject("Bench prop " + std::to_string(i));
        const float x = (static_cast<float>(i % kSide) - kSide / 2.0f) * kSpacing;
        const float z = (static_cast<float>(i / kSide) - kSide / 2.0f) * kSpacing;
        prop.transform().setLocalPosition({centre.x + x, 0, centre.z + z});
        prop.transform().setLocalEulerAngles({0, static_cast<float>((i * 37) % 360), 0});
        prop.AddComponent<engine::MeshFilter>()->mesh = engine::MeshSource::model(kPropModels[i % 2]);
        prop.AddComponent<engine::MeshRenderer>();
    }
}

// The GL renderer's figures; the SDL painter has only triangles and UI elements.
void statCounters(benchmark::State& state, const engine::RenderStats& stats) {
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_casters"] = stats.shadowCasters;
    state.counters["culled"] = stats.culled;
}
void statCounters(benchmark::State&, const engine::sdl_legacy::RenderStats&) {}

template <class Target>
void timeFrames(benchmark::State& state, engine::World& world, Target& target) {
    auto stats = target.render(world);   // warm: meshes, pictures and text uploaded
    const std::size_t allocationsBefore = bench::g_allocations;
    for (auto _ : state) {
        stats = target.render(world);
        benchmark::DoNotOptimize(stats);
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::g_allocations - allocationsBefore) /
                                     static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = stats.triangles;
    state.counters["ui_elements"] = stats.uiElements;
    statCounters(state, stats);
}

void renderOurs(benchmark::State& state, View view, int busiest) {
    bench::GameplayLevel level(static_cast<int>(state.range(0)), view.width, view.height);
    if (!level.error().empty()) return state.SkipWithError(level.error().c_str());
    const bool sunAdded = ensureShadows(level.world());
    if (view.props) addProps(level.world());
    engine::OffscreenTarget target(view.width, view.height, view.samples);
    if (!target.valid()) return state.SkipWithError(target.problem().c_str());
    timeFrames(state, level.world(), target);
    state.counters["samples"] = target.samples();
    state.counters["sun_added"] = sunAdded;
    state.counters["busiest"] = state.range(0) == busiest;
}

void renderLegacy(benchmark::State& state, int busiest) {
    bench::GameplayLevel level(static_cast<int>(state.range(0)));
    if (!level.error().empty()) return state.SkipWithError(level.error().c_str());
    engine::sdl_legacy::OffscreenTarget target(1280, 720);
    if (!target.valid()) return state.SkipWithError("no SDL surface");
    timeFrames(state, level.world(), target);
    state.counters["busiest"] = state.range(0) == busiest;
}

// The floor: a clear of colour and depth and a read-back, nothing drawn.
void clearAndReadBack(benchmark::State& state, View view) {
    std::string why;
    engine::gl::Device* device = engine::offscreenDevice(why);
    if (!device) return state.SkipWithError(("no GL context: " + why).c_str());
    const engine::gl::TargetHandle target = device->createTarget({view.width, view.height, view.samples, true, "floor"});
    if (!target) return state.SkipWithError("cannot make the framebuffer");
    const glm::vec4 sky{0.19f, 0.30f, 0.47f, 1};
    std::vector<std::uint8_t> pixels;
    for (auto _ : state) {
        device->beginPass(target, &sky, true);
        if (!device->readPixels(target, pixels)) state.SkipWithError("read-back failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["samples"] = device->targetSamples(target);
    device->destroy(target);
}

// The level whose frame at 1280x720 draws the most triangles.
int busiestLevel() {
    int busiest = 1, most = -1;
    for (int l = 1; l <= kLevels; ++l) {
        bench::GameplayLevel level(l);
        if (!level.error().empty()) continue;
        engine::OffscreenTarget target(1280, 720);
        if (!target.valid()) return busiest;
        const int triangles = target.render(level.world()).triangles;
        if (triangles > most) {
            most = triangles;
            busiest = l;
        }
    }
    std::printf("busiest level: %d (%d triangles at 1280x720)\n", busiest, most);
    return busiest;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int busiest = busiestLevel();
    auto timed = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime(); };
    timed(benchmark::RegisterBenchmark("BM_RenderLevel_Ours", renderOurs, View{1280, 720, 0, false}, busiest)->DenseRange(1, kLevels));
    timed(benchmark::RegisterBenchmark("BM_RenderLevel_Peer", renderLegacy, busiest)->DenseRange(1, kLevels));
    const struct {
        const char* ours;
        const char* peer;
        View view;
    } busiestCases[] = {{"BM_RenderMsaa4_Ours", "BM_RenderMsaa4_Peer", {1280, 720, 4, false}},
                        {"BM_Render1080_Ours", "BM_Render1080_Peer", {1920, 1080, 0, false}},
                        {"BM_Render1080Msaa4_Ours", "BM_Render1080Msaa4_Peer", {1920, 1080, 4, false}},
                        {"BM_RenderProps_Ours", "BM_RenderProps_Peer", {1280, 720, 0, true}}};
    for (const auto& c : busiestCases) {
        timed(benchmark::RegisterBenchmark(c.ours, renderOurs, c.view, busiest)->Arg(busiest));
        // The floor takes the level as its argument only to pair with ours by name.
        timed(benchmark::RegisterBenchmark(c.peer, clearAndReadBack, c.view)->Arg(busiest));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
