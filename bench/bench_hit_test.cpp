// A tap on a screen of 1000 UI elements (20 panels of 49 buttons), through the event system,
// beside a plain reverse linear scan over the same rectangles computed beforehand. On each
// tap the event system lays out again, from the fields as they are, the touch targets it
// meets from the top down to the hit (and their parents), so fields changed by code count
// at once, and re-checks each element's place when the hierarchy changed; the baseline
// knows nothing of that.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace {

constexpr int kPanels = 20, kButtonsPerPanel = 49;

struct Screen1k {
    engine::World world;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* lastButton = nullptr;
    int clicks = 0;

    Screen1k() {
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        for (int p = 0; p < kPanels; ++p) {
            // Panels overlap in a 4x5 grid of 320x144 cells; buttons in a 7x7 grid inside.
            auto& panel = world.CreateObject("Panel" + std::to_string(p), &canvas->transform());
            auto* pr = panel.AddComponent<engine::RectTransform>();
            pr->anchorMin = pr->anchorMax = pr->pivot = {0, 0};
            pr->anchoredPosition = {static_cast<float>(p % 4) * 320, static_cast<float>(p / 4) * 144};
            pr->sizeDelta = {320, 144};
            panel.AddComponent<engine::Image>();
            for (int b = 0; b < kButtonsPerPanel; ++b) {
                auto& o = world.CreateObject("B" + std::to_string(b), &panel.transform());
                auto* r = o.AddComponent<engine::RectTransform>();
                r->anchorMin = r->anchorMax = r->pivot = {0, 0};
                r->anchoredPosition = {static_cast<float>(b % 7) * 45 + 2, static_cast<float>(b / 7) * 20 + 2};
                r->sizeDelta = {40, 16};
                o.AddComponent<engine::Image>();
                o.AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
                lastButton = &o;
            }
        }
    }
};

// A point on a button of the middle panel, so the scan neither ends early nor finds nothing.
constexpr glm::vec2 kOnButton{640 + 2 + 45 * 3 + 10, 288 + 2 + 20 * 3 + 5};

void BM_Tap_Ours(benchmark::State& state) {
    Screen1k s;
    auto& events = s.world.service<engine::EventSystem>();
    events.tap(kOnButton);
    for (auto _ : state) events.tap(kOnButton);
    state.counters["clicks_per_tap"] =
        benchmark::Counter(static_cast<double>(s.clicks) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(BM_Tap_Ours)->Unit(benchmark::kNanosecond);

// The hit test alone (re-checking and laying out included), without the press and release.
void BM_HitTestOnly(benchmark::State& state) {
    Screen1k s;
    auto& layout = s.world.service<engine::UiLayout>();
    for (auto _ : state) benchmark::DoNotOptimize(layout.hitTest(kOnButton));
}
BENCHMARK(BM_HitTestOnly)->Unit(benchmark::kNanosecond);

// Every tap after an element was switched off and on: the node list is rebuilt each time.
void BM_TapAfterHierarchyChange(benchmark::State& state) {
    Screen1k s;
    auto& events = s.world.service<engine::EventSystem>();
    for (auto _ : state) {
        s.lastButton->SetActive(false);
        s.lastButton->SetActive(true);
        events.tap(kOnButton);
    }
}
BENCHMARK(BM_TapAfterHierarchyChange)->Unit(benchmark::kNanosecond);

// The peer: the same rectangles in draw order, found by scanning from the top down.
void BM_Tap_Peer(benchmark::State& state) {
    Screen1k s;
    auto& layout = s.world.service<engine::UiLayout>();
    std::vector<glm::vec4> rects;
    for (const engine::UiNode& n : layout.refresh()) {
        const glm::vec2 a = n.toScreen.apply(n.min), b = n.toScreen.apply(n.max);
        rects.push_back({a.x, a.y, b.x, b.y});
    }
    for (auto _ : state) {
        int hit = -1;
        for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
            const glm::vec4& r = rects[static_cast<std::size_t>(i)];
            if (kOnButton.x >= r.x && kOnButton.x <= r.z && kOnButton.y >= r.y && kOnButton.y <= r.w) {
                hit = i;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_Tap_Peer)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
