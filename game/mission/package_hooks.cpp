// game/mission/package_hooks.cpp
#include "game/mission/package_hooks.h"

#include "engine/core/scene_object.h"
#include "engine/packages/creature_ai.h"
#include "engine/packages/health.h"
#include "game/mission/game_manager.h"
#include "game/mission/mission_ai.h"

namespace game {

void wirePackageHooks() {
    engine::CreatureAI::onDeath = [](engine::SceneObject& creature) {
        if (creature.name() == "Lion" && MissionAI::instance) MissionAI::instance->MissionDone();
    };
    // A creature's life is a Health too, but its death is the creature AI's to report:
    // a lion dying must count for the mission, not end the level.
    engine::Health::onDeath = [](engine::Health& dying) {
        if (!dying.leavesBody || dying.GetComponent<engine::CreatureAI>()) return;
        if (GameManager::instance) GameManager::instance->GameOver();
    };
}

}  // namespace game
