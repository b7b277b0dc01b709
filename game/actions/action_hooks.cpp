// game/actions/action_hooks.cpp
#include "game/actions/action_hooks.h"

#include <utility>

#include "engine/packages/health.h"
#include "game/actions/on_player_hit.h"

namespace game {

void wireActionHooks() {
    engine::Health::onDamage = [previous = std::move(engine::Health::onDamage)](engine::Health& hit, float amount) {
        if (previous) previous(hit, amount);
        if (OnPlayerHit::instance) OnPlayerHit::instance->OnHit();
    };
}

}  // namespace game
