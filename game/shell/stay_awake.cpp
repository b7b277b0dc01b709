// game/shell/stay_awake.cpp
#include "game/shell/stay_awake.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/device/device.h"

namespace game {

void StayAwake::Awake() {
    if (created) {
        world().Destroy(gameObject());
    } else {
        world().DontDestroyOnLoad(gameObject());
        created = true;
    }
    // Also from a destroyed copy: harmless, and the setting never depends on which copy ran.
    world().service<engine::Device>().setSleepTimeout(engine::SleepTimeout::neverSleep);
}

void StayAwake::dumpState(nlohmann::json& out) const { out["created"] = created; }

}  // namespace game
