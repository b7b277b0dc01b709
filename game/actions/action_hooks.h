// game/actions/action_hooks.h
// Connects the combat kit's damage hook to the hit flash: every hit on a living damageable
// flashes the overlay of OnPlayerHit::instance. Called once by the app at start-up; a hook
// already in place keeps running, before the flash.
#pragma once

namespace game {

void wireActionHooks();

}  // namespace game
