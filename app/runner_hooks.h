// app/runner_hooks.h
// The script's input commands fed to the engine's input layer and UI event system, the same
// layers the device backend feeds in a window; snapshots drawn off-screen.
#pragma once

#include "app/runner.h"

namespace shipyard {

RunnerHooks engineHooks(engine::World& world);

}  // namespace shipyard
