// engine/scene/world_dump.h
// The world as JSON, for tests, tools and people (docs/command-line.md shows the shape):
// clocks, loaded scenes, every object depth-first with its transform and its components'
// reflected fields (references as paths, action lists left out) and widget state.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

nlohmann::json dumpWorld(const World& world);
nlohmann::json dumpObject(const SceneObject& o);

}  // namespace engine
