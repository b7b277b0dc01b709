// game/actions/action_hooks.h
// Connects the combat kit's damage hook to the hit flash: every hit on the player's living
// Health (on an object tagged "Player", or under one) flashes the overlay of
// OnPlayerHit::instance; the player's own shots hitting a creature do not. Called once by
// the app at start-up; a hook already in place keeps running, before the flash.
#pragma once

namespace game {

void wireActionHooks();

}  // namespace game
