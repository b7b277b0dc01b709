// engine/input/pointer_lock.cpp
#include "engine/input/pointer_lock.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

// Pairs one lockPointer on enable with one unlockPointer on disable, skipped when the world has no
// Input.
void PointerLock::OnEnable() { world().service<Input>().lockPointer(); }

void PointerLock::OnDisable() {
    if (auto* input = world().findService<Input>()) input->unlockPointer();
}

}  // namespace engine
