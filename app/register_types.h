// app/register_types.h
// Every component type the game's scenes may name, registered before the first load.
#pragma once

namespace shipyard {
void registerAllTypes();
}
