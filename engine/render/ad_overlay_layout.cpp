// engine/render/ad_overlay_layout.cpp
#include "engine/render/ad_overlay_layout.h"

#include <algorithm>

namespace engine {

// Places ad boxes by arithmetic on the screen size alone, in points with y up. The view's box is
// set by sharing out the space it leaves free; the close control is a clamped square inset from
// the top-right corner.
ScreenRect adViewRect(AdSize size, AdPosition position, glm::vec2 screen) {
    const glm::vec2 s(size.fullWidth ? screen.x : static_cast<float>(std::max(size.width, 0)),
                      static_cast<float>(std::max(size.height, 0)));
    // Where the view's box sits: 0 left/bottom, 0.5 centre, 1 right/top.
    glm::vec2 at{0.5f, 0.5f};
    switch (position) {
        case AdPosition::Top: at = {0.5f, 1}; break;
        case AdPosition::Bottom: at = {0.5f, 0}; break;
        case AdPosition::TopLeft: at = {0, 1}; break;
        case AdPosition::TopRight: at = {1, 1}; break;
        case AdPosition::BottomLeft: at = {0, 0}; break;
        case AdPosition::BottomRight: at = {1, 0}; break;
        case AdPosition::Center: break;
    }
    // A 320x50 view at Top on 1000x600 leaves (680, 550), so min is (340, 550) and max (660, 600).
    const glm::vec2 min = (screen - s) * at;
    return {min, min + s};
}

ScreenRect adCloseRect(glm::vec2 screen) {
    // On 1000x600 the side is 48.
    const float side = std::clamp(std::min(screen.x, screen.y) * 0.08f, 24.0f, 64.0f);
    const float margin = side * 0.4f;
    const glm::vec2 max = screen - glm::vec2(margin);
    return {max - glm::vec2(side), max};
}

}  // namespace engine
