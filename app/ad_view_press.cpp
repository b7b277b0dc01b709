// app/ad_view_press.cpp
#include "app/ad_view_press.h"

#include "engine/render/ad_overlay_layout.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/ui/screen.h"

namespace shipyard {

// Tests the visible ad views from last to first and hands the tap to the first one whose rectangle
// contains the point. Without a DisplayAds service, or with no view under the point, it returns
// false and leaves the press to the caller.
bool pressAdView(engine::World& world, glm::vec2 point) {
    auto* display = world.findService<engine::DisplayAds>();
    if (!display) return false;
    const glm::vec2 screen = world.service<engine::Screen>().size();
    const auto views = display->visibleViews();
    // Later views are drawn over earlier ones.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (!engine::adViewRect((*it)->size(), (*it)->position(), screen).contains(point)) continue;
        display->tapView(**it);
        return true;
    }
    return false;
}

}  // namespace shipyard
