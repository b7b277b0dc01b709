// game/mission/register_types.cpp
#include "game/mission/register_types.h"

#include "game/mission/game_manager.h"
#include "game/mission/key_press_paused.h"
#include "game/mission/level_manager.h"
#include "game/mission/loading_objects.h"
#include "game/mission/mission_ai.h"
#include "game/mission/objective.h"
#include "game/mission/on_trigger_and_collision.h"
#include "game/mission/tutorial.h"

namespace game {

// Makes the mission's types and the trigger-phase names known to the reflection layer, which scene
// loading relies on to create them. The test fixture calls it for each test, so repeated calls in
// one process must stay harmless.
void registerMissionTypes() {
    using Case = OnTriggerAndCollision::CaseTrigger;
    // Another phase number would make a zone that never fires: a load error instead.
    engine::defineEnum<Case>({{"OnEnter", Case::OnEnter}, {"OnStay", Case::OnStay}, {"OnExit", Case::OnExit}},
                             /*namedOnly=*/true);
    // A plain struct, not a component: it is the element type of MissionAI's task list.
    engine::typeOf<Objective>();
    engine::typeOf<MissionAI>();
    engine::typeOf<LevelManager>();
    engine::typeOf<GameManager>();
    engine::typeOf<KeyPressPaused>();
    engine::typeOf<OnTriggerAndCollision>();
    engine::typeOf<LoadingObjects>();
    engine::typeOf<Tutorial>();
}

}  // namespace game
