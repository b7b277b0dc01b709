// engine/packages/weapon.h
// The on-foot weapon: a shot is a ray from the camera (or, without one, from the weapon
// along its forward) that damages the Health of the first solid thing it meets. It fires
// when `fireButton` goes down or on Fire(), and zooms its camera through a list of fields
// of view. The game counts shots through the class-wide onShot slot and stops the weapon
// with canFire when the bullets run out.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/ref.h"
#include "engine/packages/input_button.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"

namespace engine {

class SceneObject;

class Weapon final : public Component {
public:
    InputButton fireButton = InputButton::Pointer(0);
    Ref<Camera> camera;        // aims the shot and takes the zoom; unset: the weapon's own forward, no zoom
    float range = 100;         // units
    float damage = 25;
    float fireInterval = 0.25f;   // seconds of game time between shots, at least
    bool canFire = true;          // false: Fire and the button do nothing
    std::vector<float> zoomFieldsOfView;   // vertical degrees, one per zoom level
    int zoomLevel = 0;                     // index into zoomFieldsOfView, kept within it
    ActionList onFire;                     // runs for every shot, after onShot (the report, the kick)

    // Called for every shot, before its ray is cast.
    static std::function<void(Weapon&)> onShot;

    // One shot, unless the weapon is put away (inactive or disabled), canFire is off, the
    // game is paused (time scale 0) or the last shot was less than fireInterval ago.
    void Fire();
    // Clamps `level` into the list and sets the camera's field of view from it. With an
    // empty list the level stays 0 and the camera is left alone.
    void SetZoomLevel(int level);
    void ZoomIn() { SetZoomLevel(zoomLevel + 1); }
    void ZoomOut() { SetZoomLevel(zoomLevel - 1); }
    int zoomLevelCount() const { return static_cast<int>(zoomFieldsOfView.size()); }

    int shots() const { return shots_; }
    // The object the last shot hit (the one carrying the collider), or nullptr.
    SceneObject* lastHit() const { return lastHit_.get(); }

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Weapon>& r);

protected:
    void Start() override;
    void Update() override;

private:
    double lastShotTime_ = -std::numeric_limits<double>::infinity();
    int shots_ = 0;
    int appliedZoom_ = -1;   // the level last applied, to notice code that sets zoomLevel
    Ref<SceneObject> lastHit_;
};

}  // namespace engine
