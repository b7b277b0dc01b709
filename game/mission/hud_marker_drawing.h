// game/mission/hud_marker_drawing.h
// The one place mission code reaches the HUD-marker layer (engine/packages): its drawing
// switch. A scene without the layer skips the switch.
#pragma once

namespace game {

void setHudMarkerDrawing(bool on);

}  // namespace game
