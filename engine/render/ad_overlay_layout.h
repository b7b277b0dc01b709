// engine/render/ad_overlay_layout.h
// Where the ad stand-ins appear, in screen points (bottom-left origin, y up): a banner or
// native-express view by its size and position, and the close control of a full-screen ad.
// The painter draws them here; a window front end hit tests taps against the same boxes.
#pragma once

#include <glm/glm.hpp>

#include "engine/services/ad_types.h"

namespace engine {

struct ScreenRect {
    glm::vec2 min{0}, max{0};
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

// Sizes are taken as screen points; a full-width size spans the screen.
ScreenRect adViewRect(AdSize size, AdPosition position, glm::vec2 screen);
// The square in the top-right corner of a full-screen ad.
ScreenRect adCloseRect(glm::vec2 screen);

}  // namespace engine
