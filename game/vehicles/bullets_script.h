// game/vehicles/bullets_script.h
// The bullet counter of a level with limited ammunition: each shot hides the next bullet
// icon; a shot with no bullet left ends the level as failed, saying so on the game-over
// screen (and asks again on every further shot; the level flow acts on the first request).
// The weapon's per-shot hook reaches it through `instance` (see vehicle_hooks.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace game {

class BulletsScript final : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> bullets_images;   // one per bullet, in the order used up
    int bullets = 0;
    int used = 0;   // shots counted; reset when first enabled
    std::string outOfBullets = "Out of bullets.";   // what the game-over screen says when they run out

    // The live counter, set when it is first enabled.
    static inline engine::Ref<BulletsScript> instance;

    void OnBulletUse();

    static void reflect(engine::Reflect<BulletsScript>& r);

protected:
    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace game
