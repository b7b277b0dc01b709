// game/actions/register_types.h
#pragma once

namespace game {

// Registers the scripted scene actions (and the AnimationState names) so scenes can create them.
void registerActionsTypes();

}  // namespace game
