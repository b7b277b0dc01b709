// game/shell/activity_dialog.h
// The spinner the shell shows while a scene loads: always the large style. The platform
// stops it once the next scene is up; the shell never stops it itself.
#pragma once

#include "engine/core/world.h"
#include "engine/device/device.h"

namespace game {

inline void startLargeActivityIndicator(engine::World& world) {
    engine::Device& device = world.service<engine::Device>();
    device.setActivityIndicatorStyle(engine::ActivityIndicatorStyle::large);
    device.StartActivityIndicator();
}

}  // namespace game
