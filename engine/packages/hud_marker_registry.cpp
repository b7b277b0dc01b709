// engine/packages/hud_marker_registry.cpp
#include "engine/packages/hud_marker_registry.h"

#include <algorithm>

namespace engine {

// Adding a marker twice keeps its first place.
void HudMarkerRegistry::add(HudMarker& m) {
    if (std::find(markers_.begin(), markers_.end(), &m) == markers_.end()) markers_.push_back(&m);
}

// The rest keep their order; an absent marker changes nothing.
void HudMarkerRegistry::remove(HudMarker& m) { std::erase(markers_, &m); }

}  // namespace engine
