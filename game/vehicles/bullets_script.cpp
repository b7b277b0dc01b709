// game/vehicles/bullets_script.cpp
#include "game/vehicles/bullets_script.h"

#include "engine/log/log.h"
#include "game/mission/game_manager.h"

namespace game {

void BulletsScript::reflect(engine::Reflect<BulletsScript>& r) {
    r.field("bullets_images", &BulletsScript::bullets_images)
     .field("bullets", &BulletsScript::bullets)
     .field("used", &BulletsScript::used)
     .field("outOfBullets", &BulletsScript::outOfBullets)
     .op("OnBulletUse", &BulletsScript::OnBulletUse);
}

// Enabling again returns early, so hiding and showing the object keeps the count. A different
// counter enabled for the first time later takes over instance.
void BulletsScript::OnEnable() {
    if (started_) return;
    started_ = true;
    instance = this;
    used = 0;
}

// The shot that uses the last bullet is still a shot; only the one after it ends the level.
void BulletsScript::OnBulletUse() {
    // Tested before counting: with 3 bullets, shots one to three raise used to 3, and the fourth
    // ends the level and leaves used at 3.
    if (used >= bullets) {
        GameManager::instance->GameOver(outOfBullets);
        return;
    }
    const auto i = static_cast<std::size_t>(used);
    if (i < bullets_images.size() && bullets_images[i]) {
        bullets_images[i]->SetActive(false);
    } else {
        // A missing icon is logged but doesn't stop the count, so the level still ends on the same
        // shot.
        engine::log().error("BulletsScript on " + gameObject().path() + ": no icon for bullet " + std::to_string(used) +
                            " in bullets_images; give it at least " + std::to_string(bullets) + " entries");
    }
    ++used;
}

}  // namespace game
