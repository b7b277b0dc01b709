// app/register_types.h
// Every component type the game's scenes may name, registered before the first load, and
// the packages' hooks wired to the game.
#pragma once

namespace shipyard {
void registerAllTypes();
}
