// engine/packages/hud_marker.cpp
#include "engine/packages/hud_marker.h"

#include "engine/core/world.h"
#include "engine/packages/hud_marker_registry.h"

namespace engine {

void HudMarker::reflect(Reflect<HudMarker>& r) {
    r.field("label", &HudMarker::label).field("color", &HudMarker::color).field("icon", &HudMarker::icon);
}

// Registers with the world's service and not with a HudMarkers layer, so enabling order between
// the two does not matter.
void HudMarker::OnEnable() { world().service<HudMarkerRegistry>().add(*this); }

// Uses findService and accepts null, so disabling needs no registry.
void HudMarker::OnDisable() {
    if (auto* registry = world().findService<HudMarkerRegistry>()) registry->remove(*this);
}

}  // namespace engine
