// game/mission/package_hooks.h
// Connects the packages' class-wide death hooks to the level: a creature whose object is
// named "Lion" dying is one progress report for the mission; a combat-kit character that
// leaves a dead body dying ends the level as lost. Called once by the app.
#pragma once

namespace game {

void wirePackageHooks();

}  // namespace game
