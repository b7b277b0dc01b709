// engine/packages/health.h
// Something that takes damage and dies: the on-foot combat kit's damageable. The game hooks
// into every hit (its hit flash) and every death (its game over) through the class-wide
// slots below; scenes may bind the per-object `onDied` list.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Health final : public Component {
public:
    float maxHealth = 100;
    // 0 (the default) starts at maxHealth; a value in between starts the character wounded.
    // Never above maxHealth.
    float health = 0;
    // The character leaves a dead body: its object stays when it dies. False: the object is
    // deactivated right after the death handling. The game's death hook reads it too.
    bool leavesBody = true;
    ActionList onDied;   // runs once, when health reaches 0, after the death hook
    ActionList onDamaged;   // runs for every hit on it while alive, the killing one included (a cry, a flash)

    // Called for every hit on a living Health, the killing one included, with the amount
    // asked; the health is already lowered.
    static std::function<void(Health&, float)> onDamage;
    // Called once per Health, when its health reaches 0.
    static std::function<void(Health&)> onDeath;

    // Lowers health by `amount`, not below 0. Ignored once dead, and for an amount that is
    // not above 0.
    void TakeDamage(float amount);
    bool isDead() const { return dead_; }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Health>& r);

protected:
    void Awake() override;

private:
    void die();

    bool dead_ = false;
};

}  // namespace engine
