// game/mission/hud_marker_drawing.cpp
#include "game/mission/hud_marker_drawing.h"

#include "engine/packages/hud_markers.h"

namespace game {

// The layer is looked up on each call, so no pointer is kept between scenes.
void setHudMarkerDrawing(bool on) {
    if (engine::HudMarkers* markers = engine::HudMarkers::instance()) markers->render = on;
}

}  // namespace game
