// game/actions/on_player_hit.h
// The hit flash: shows the hit overlay at full alpha and fades it out over a second each
// time the player takes damage (the damage hook calls OnHit on the single instance).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/image.h"

namespace game {

class OnPlayerHit final : public engine::Component {
public:
    engine::Ref<engine::Image> damage;   // the overlay; unset: the Image of this object

    // The one created last; never cleared, but a Ref goes null with its object.
    static inline engine::Ref<OnPlayerHit> instance;

    // Logs "S"; then, with an overlay, restarts the flash at full alpha.
    void OnHit();

    static void reflect(engine::Reflect<OnPlayerHit>& r);

protected:
    void Awake() override;
};

}  // namespace game
