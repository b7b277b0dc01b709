// app/runner_hooks.h
// The script's input commands fed to the engine's input layer and UI event system.
#pragma once

#include "app/runner.h"

namespace shipyard {

RunnerHooks engineHooks(engine::World& world);

}  // namespace shipyard
