// game/mission/register_types.h
#pragma once

namespace game {

// Registers the mission components (and the trigger-phase names) so scenes can create them.
void registerMissionTypes();

}  // namespace game
