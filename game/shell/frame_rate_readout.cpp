// game/shell/frame_rate_readout.cpp
#include "game/shell/frame_rate_readout.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

void FrameRateReadout::show(engine::World& world, bool on) {
    FrameRateReadout* shown = world.FindObjectOfType<FrameRateReadout>(true);
    if (!on) {
        if (shown) world.Destroy(shown->gameObject());
        return;
    }
    if (shown) return;
    engine::SceneObject& root = world.CreateObject("FrameRate");
    root.AddComponent<engine::Canvas>()->sortingOrder = 32000;   // over every screen and pop-up
    engine::SceneObject& label = world.CreateObject("Text", &root.transform());
    auto* rect = label.AddComponent<engine::RectTransform>();
    // At the left edge, half way up: clear of the corners, where the screens keep their buttons.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {6, 0};
    rect->sizeDelta = {110, 26};
    auto* t = label.AddComponent<engine::Text>();
    t->fontSize = 18;
    t->color = {1, 1, 0.6f, 1};
    root.AddComponent<FrameRateReadout>()->text = t;
    world.DontDestroyOnLoad(root);
}

void FrameRateReadout::Update() {
    const double now = world().unscaledTime();
    if (since_ < 0) {   // the reading starts now; the frames after it count
        since_ = now;
        return;
    }
    ++frames_;
    if (now - since_ + 1e-9 < kWindow) return;
    const long fps = std::lround(static_cast<double>(frames_) / (now - since_));
    if (text) text->text = std::to_string(fps) + " fps";
    frames_ = 0;
    since_ = now;
}

}  // namespace game
