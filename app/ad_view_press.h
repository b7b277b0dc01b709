// app/ad_view_press.h
// A press on a banner or native-express view drawn on the screen is a tap on that ad, not
// on the game under it: the front ends (scripted fingers, the window) ask here after the
// full-screen ad and before the game.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/world.h"

namespace shipyard {

// True when `point` (screen points, y up) lies on a view on the screen: the topmost one
// there takes the tap (it reports opening and leaving the application, then closed when
// the player comes back). A view already tapped, away until the player returns, still
// takes the press, so the game under it gets nothing.
bool pressAdView(engine::World& world, glm::vec2 point);

}  // namespace shipyard
