// app/call_operation.h
// Runs a component's operation by name with an argument given as JSON, choosing the
// overload the argument fits. A script's `call` and `shipyard edit` both come through here.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace shipyard {

// The component TYPE on the object at `path` runs `op`; TYPE "SceneObject" is the object
// itself, whose one operation is SetActive(bool), as in an action list. An integer fits an int overload
// before a float one; a string fits a string overload, else an object one (the string is
// the object's path). False with the reason when the object, component, overload or
// argument's object is missing. An exception inside the operation is logged by the world
// and does not make this false.
bool callOperation(engine::World& world, const std::string& path, const std::string& type, const std::string& op,
                   const std::optional<nlohmann::json>& arg, std::string& error);

}  // namespace shipyard
