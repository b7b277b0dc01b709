// engine/packages/hud_marker_registry.h
// The HUD markers that are enabled on active objects, in the order they were enabled; a
// world service, so markers need no layer to exist before them.
#pragma once

#include <vector>

#include "engine/core/world.h"

namespace engine {

class HudMarker;

class HudMarkerRegistry final : public Service {
public:
    explicit HudMarkerRegistry(World&) {}

    const std::vector<HudMarker*>& markers() const { return markers_; }
    void add(HudMarker& m);
    void remove(HudMarker& m);

private:
    std::vector<HudMarker*> markers_;
};

}  // namespace engine
