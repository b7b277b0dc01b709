// game/actions/on_player_hit.cpp
#include "game/actions/on_player_hit.h"

#include "engine/log/log.h"
#include "engine/tween/ui_tweens.h"

namespace game {

namespace {
constexpr float kFadeOutSeconds = 1;
}

void OnPlayerHit::reflect(engine::Reflect<OnPlayerHit>& r) {
    r.field("damage", &OnPlayerHit::damage).op("OnHit", &OnPlayerHit::OnHit);
}

void OnPlayerHit::Awake() {
    instance = this;
    if (!damage) damage = GetComponent<engine::Image>();
}

void OnPlayerHit::OnHit() {
    engine::log().info("S");
    engine::Image* overlay = damage.get();
    if (!overlay) return;
    // A hit during a fade restarts it: the running fade is dropped where it stands.
    engine::tween::kill(*overlay);
    engine::tween::alpha(*overlay, 1, 0).onComplete([image = engine::Ref<engine::Image>(overlay)] {
        if (image) engine::tween::alpha(*image, 0, kFadeOutSeconds);
    });
}

}  // namespace game
