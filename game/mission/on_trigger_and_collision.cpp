// game/mission/on_trigger_and_collision.cpp
#include "game/mission/on_trigger_and_collision.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "game/mission/game_manager.h"
#include "engine/tween/ui_tweens.h"

namespace game {

namespace {
// Turns a trigger contact into one or more runs of an action list. Each contact callback compares
// its own phase with the configured one and passes the collider to Fire, which chooses between
// hiding the visitor, fading, and running at once with a switch-off. The fade uses the game
// manager's black image, while the switch-off uses a call scheduled by name that ends in
// EnableCollider.
constexpr float kFadeSeconds = 1;
constexpr float kClearDelay = 0.25f;   // black holds this long after the actions
constexpr double kOffSeconds = 1;
}  // namespace

void OnTriggerAndCollision::reflect(engine::Reflect<OnTriggerAndCollision>& r) {
    r.field("useTag", &OnTriggerAndCollision::useTag)
     .field("usefade", &OnTriggerAndCollision::usefade)
     .field("hide_otherobect", &OnTriggerAndCollision::hide_otherobect)
     .field("disble_collider", &OnTriggerAndCollision::disble_collider)
     .field("otherTag", &OnTriggerAndCollision::otherTag)
     .field("onTrigger", &OnTriggerAndCollision::onTrigger)
     .field("On_Trigger", &OnTriggerAndCollision::On_Trigger)
     .op("EnableCollider", &OnTriggerAndCollision::EnableCollider);
}

void OnTriggerAndCollision::OnTriggerEnter(engine::Collider& other) {
    if (onTrigger == CaseTrigger::OnEnter) Fire(other);
}

void OnTriggerAndCollision::OnTriggerStay(engine::Collider& other) {
    if (onTrigger == CaseTrigger::OnStay) Fire(other);
}

void OnTriggerAndCollision::OnTriggerExit(engine::Collider& other) {
    if (onTrigger == CaseTrigger::OnExit) Fire(other);
}

// With useTag off every collider fires once, so a tagged one fires twice when it is also
// hidden; with useTag on untagged colliders do nothing. The hide path neither fades nor
// switches off, and the fade path leaves the collider on.
void OnTriggerAndCollision::Fire(engine::Collider& other) {
    engine::SceneObject& entered = other.gameObject();
    const bool tagged = entered.CompareTag(otherTag);
    if (hide_otherobect && tagged) {
        // Deactivated before the actions run, so they already find the object inactive.
        entered.SetActive(false);
        On_Trigger.Invoke();
    } else if (useTag && tagged) {
        if (usefade) {
            FireBehindFade();
        } else {
            On_Trigger.Invoke();
            if (disble_collider) SwitchOffForASecond();
        }
    }
    if (!useTag) On_Trigger.Invoke();
}

void OnTriggerAndCollision::FireBehindFade() {
    // A zone with usefade on needs a GameManager whose blackscreen is set.
    engine::Image& black = *GameManager::instance->blackscreen;
    // With the contact at 0 s, the actions run at 1 s, black holds until 1.25 s and is gone at
    // 2.25 s. The Ref covers a zone destroyed during the fade: its actions are skipped, but the
    // clearing still starts.
    engine::tween::alpha(black, 1, kFadeSeconds).onComplete([self = engine::Ref<OnTriggerAndCollision>(this), &black] {
        if (self) self->On_Trigger.Invoke();
        engine::tween::alpha(black, 0, kFadeSeconds).setDelay(kClearDelay);
    });
}

void OnTriggerAndCollision::SwitchOffForASecond() {
    auto* collider = GetComponent<engine::Collider>();
    if (!collider) {
        engine::log().error("OnTriggerAndCollision on " + gameObject().path() + ": no collider to switch off");
        return;
    }
    collider->setEnabled(false);
    // Drops a switch-on left from an earlier firing. After firings at 0 s and 0.5 s it would end
    // the second one's pause at 1 s instead of 1.5 s.
    CancelSchedule("EnableCollider");
    Schedule("EnableCollider", kOffSeconds);
}

void OnTriggerAndCollision::EnableCollider() {
    if (auto* collider = GetComponent<engine::Collider>()) collider->setEnabled(true);
}

}  // namespace game
