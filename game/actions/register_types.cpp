// game/actions/register_types.cpp
#include "game/actions/register_types.h"

#include "game/actions/animation_state.h"
#include "game/actions/effect.h"
#include "game/actions/generic_animator_controller.h"
#include "game/actions/invoke_fade_effect.h"
#include "game/actions/move_to_pos.h"
#include "game/actions/on_player_hit.h"
#include "game/actions/ponit.h"
#include "game/actions/random_sounds.h"
#include "game/actions/set_position_rotation.h"
#include "game/actions/set_transform.h"
#include "game/actions/spin.h"

namespace game {

// Makes the action components and the AnimationState names known to the reflection layer. It has
// to run before a scene that uses them is loaded.
void registerActionsTypes() {
    using S = AnimationState;
    // The strings repeat the enumerators letter for letter, mixed case included. Scene data refers
    // to a state by this spelling, so changing a string breaks the scenes that use it.
    engine::defineEnum<S>({{"idle", S::idle},
                           {"Inspecting", S::Inspecting},
                           {"one_hand_wave", S::one_hand_wave},
                           {"two_hand_wave", S::two_hand_wave},
                           {"Clapping", S::Clapping},
                           {"ButtonPush", S::ButtonPush},
                           {"Victory", S::Victory}});
    // The results are dropped: naming the type is what registers it. A new action component needs
    // its own line here.
    engine::typeOf<MoveToPos>();
    engine::typeOf<SetPositionRotation>();
    engine::typeOf<SetTransform>();
    engine::typeOf<InvokeFadeEffect>();
    engine::typeOf<GenericAnimatorController>();
    engine::typeOf<RandomSounds>();
    engine::typeOf<Effect>();
    engine::typeOf<OnPlayerHit>();
    engine::typeOf<Ponit>();
    engine::typeOf<Spin>();
}

}  // namespace game
