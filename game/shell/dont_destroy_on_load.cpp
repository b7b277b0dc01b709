// game/shell/dont_destroy_on_load.cpp
#include "game/shell/dont_destroy_on_load.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {

void DontDestroyOnLoad::Awake() {
    engine::log().info("Dont destroy : " + gameObject().name());
    // The log line above also runs for a duplicate. A second Awake finds the flag set and leaves
    // before the keep call, so only the first object is carried across loads.
    if (created) {
        world().Destroy(gameObject());
        return;
    }
    world().DontDestroyOnLoad(gameObject());
    created = true;
}

void DontDestroyOnLoad::dumpState(nlohmann::json& out) const { out["created"] = created; }

}  // namespace game
