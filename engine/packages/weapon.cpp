// engine/packages/weapon.cpp
#include "engine/packages/weapon.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/packages/health.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

std::function<void(Weapon&)> Weapon::onShot;

void Weapon::reflect(Reflect<Weapon>& r) {
    r.field("fireButton", &Weapon::fireButton)
     .field("camera", &Weapon::camera)
     .field("range", &Weapon::range)
     .field("damage", &Weapon::damage)
     .field("fireInterval", &Weapon::fireInterval)
     .field("canFire", &Weapon::canFire)
     .field("zoomFieldsOfView", &Weapon::zoomFieldsOfView)
     .field("zoomLevel", &Weapon::zoomLevel)
     .field("onFire", &Weapon::onFire)
     .op("Fire", &Weapon::Fire)
     .op<int>("SetZoomLevel", &Weapon::SetZoomLevel)
     .op("ZoomIn", &Weapon::ZoomIn)
     .op("ZoomOut", &Weapon::ZoomOut);
}

void Weapon::Start() { SetZoomLevel(zoomLevel); }

void Weapon::Update() {
    if (zoomLevel != appliedZoom_) SetZoomLevel(zoomLevel);
    if (fireButton.wentDown(world().service<Input>())) Fire();
}

void Weapon::Fire() {
    // Paused, the trigger is as still as the rest of the game: no shot, no bullet spent.
    if (!isActiveAndEnabled() || !canFire || world().timeScale() == 0) return;
    const double now = world().time();
    if (now - lastShotTime_ < fireInterval) return;
    lastShotTime_ = now;
    ++shots_;
    // Before the ray: the game's bullet counter sees the shot even when it hits nothing.
    if (onShot) World::guarded(this, "onShot hook", [&] { onShot(*this); });
    onFire.Invoke();

    const Transform& aim = camera ? camera->transform() : transform();
    auto hit = world().service<PhysicsWorld>().Raycast(aim.position(), aim.forward(), range);
    lastHit_ = hit ? &hit->collider->gameObject() : nullptr;
    if (!hit) return;
    // A collider on a part of the body (a head, a limb) hurts the Health of the whole.
    if (Health* h = hit->collider->gameObject().GetComponentInParent<Health>()) h->TakeDamage(damage);
}

void Weapon::SetZoomLevel(int level) {
    const int count = zoomLevelCount();
    zoomLevel = count == 0 ? 0 : std::clamp(level, 0, count - 1);
    appliedZoom_ = zoomLevel;
    if (count > 0 && camera) camera->fieldOfView = zoomFieldsOfView[static_cast<std::size_t>(zoomLevel)];
}

void Weapon::dumpState(nlohmann::json& out) const {
    out["shots"] = shots_;
    out["lastHit"] = lastHit_ ? nlohmann::json(lastHit_->path()) : nlohmann::json(nullptr);
}

}  // namespace engine
