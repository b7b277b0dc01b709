// game/actions/action_hooks.cpp
#include "game/actions/action_hooks.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/packages/health.h"
#include "game/actions/on_player_hit.h"

namespace game {

namespace {

// The overlay flashes for the player being hurt, whichever of its parts carries the Health.
bool isPlayers(const engine::Health& hit) {
    for (const engine::Transform* t = &hit.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}

}  // namespace

void wireActionHooks() {
    engine::Health::onDamage = [previous = std::move(engine::Health::onDamage)](engine::Health& hit, float amount) {
        if (previous) previous(hit, amount);
        if (OnPlayerHit::instance && isPlayers(hit)) OnPlayerHit::instance->OnHit();
    };
}

}  // namespace game
