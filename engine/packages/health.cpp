// engine/packages/health.cpp
#include "engine/packages/health.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

std::function<void(Health&, float)> Health::onDamage;
std::function<void(Health&)> Health::onDeath;

void Health::reflect(Reflect<Health>& r) {
    r.field("maxHealth", &Health::maxHealth)
     .field("health", &Health::health)
     .field("leavesBody", &Health::leavesBody)
     .field("onDied", &Health::onDied)
     .field("onDamaged", &Health::onDamaged)
     .op<float>("TakeDamage", &Health::TakeDamage);
}

void Health::Awake() { health = health > 0 ? std::min(health, maxHealth) : maxHealth; }

void Health::TakeDamage(float amount) {
    if (dead_ || !(amount > 0)) return;
    health = std::max(health - amount, 0.0f);
    // Marked before the hooks run, so a hook that hits again cannot kill twice.
    const bool killed = health <= 0;
    dead_ = killed;
    // A failing hook is the game's error; the death still has to happen.
    if (onDamage) World::guarded(this, "onDamage hook", [&] { onDamage(*this, amount); });
    onDamaged.Invoke();
    if (killed) die();
}

void Health::die() {
    if (onDeath) World::guarded(this, "onDeath hook", [&] { onDeath(*this); });
    onDied.Invoke();
    if (!leavesBody) gameObject().SetActive(false);
}

void Health::dumpState(nlohmann::json& out) const { out["isDead"] = dead_; }

}  // namespace engine
