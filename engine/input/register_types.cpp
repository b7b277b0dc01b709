// engine/input/register_types.cpp
#include "engine/input/register_types.h"

#include "engine/input/hold_button.h"
#include "engine/input/joystick.h"
#include "engine/input/key_action.h"
#include "engine/input/pointer_lock.h"
#include "engine/input/swipe_area.h"

namespace engine {

// Calls typeOf for each component type included above; a new input component needs its own line
// here before scenes can name it.
void registerInputTypes() {
    typeOf<Joystick>();
    typeOf<HoldButton>();
    typeOf<SwipeArea>();
    typeOf<KeyAction>();
    typeOf<PointerLock>();
}

}  // namespace engine
