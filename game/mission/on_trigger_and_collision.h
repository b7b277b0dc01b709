// game/mission/on_trigger_and_collision.h
// The general trigger zone: when a collider touches this object's trigger volume in the
// chosen contact phase it runs On_Trigger, optionally only for a tag, optionally behind a
// fade to black, optionally hiding what came in, and optionally switching its own
// collider off for a second afterwards.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Collider;
}

namespace game {

class OnTriggerAndCollision final : public engine::Component {
public:
    enum class CaseTrigger : int { OnEnter = 0, OnStay = 1, OnExit = 2 };

    bool useTag = false;            // only colliders tagged otherTag fire the zone
    bool usefade = false;           // with useTag: the actions run behind a fade to black
    bool hide_otherobect = false;   // a tagged collider's object is deactivated and the actions run
    bool disble_collider = true;    // with useTag, without usefade: the zone is off for 1 s after firing
    std::string otherTag = "Player";
    CaseTrigger onTrigger = CaseTrigger::OnEnter;
    engine::ActionList On_Trigger;

    // Switches the zone's own collider on again.
    void EnableCollider();

    static void reflect(engine::Reflect<OnTriggerAndCollision>& r);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Fire(engine::Collider& other);
    void FireBehindFade();
    void SwitchOffForASecond();
};

}  // namespace game
