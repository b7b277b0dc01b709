// game/shell/register_types.h
// Makes the shell's components known by name to scenes, action lists and scripts.
#pragma once

namespace game {

void registerShellTypes();

}  // namespace game
