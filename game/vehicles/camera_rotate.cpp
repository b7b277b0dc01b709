// game/vehicles/camera_rotate.cpp
#include "game/vehicles/camera_rotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mesh_filter.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void CameraRotate::reflect(engine::Reflect<CameraRotate>& r) {
    r.field("cam", &CameraRotate::cam)
     .field("rotationVelocity", &CameraRotate::rotationVelocity)
     .field("zoom", &CameraRotate::zoom)
     .field("normal", &CameraRotate::normal)
     .field("smooth", &CameraRotate::smooth)
     .field("isZoomed", &CameraRotate::isZoomed);
}

// The turn is per frame, not scaled by the frame time; the damping and the zoom are.
void CameraRotate::Update() {
    const engine::Input& input = world().service<engine::Input>();
    const float dt = static_cast<float>(world().deltaTime());
    engine::Transform& t = cam->transform();

    t.LookAt(pivot);
    if (input.GetMouseButton(0) || input.GetMouseButton(1)) {
        const float a = input.GetAxis("Mouse X");
        // Over-proportional: a quick swipe turns much faster than a slow one.
        rotationVelocity.x += std::pow(std::abs(a), 1.5f) * (a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f);
    }
    rotationVelocity *= 1 - std::min(1.0f, 10 * dt);
    t.RotateAround(glm::vec3(0), glm::vec3(0, 1, 0), rotationVelocity.x);

    if (input.GetMouseButtonDown(1)) isZoomed = !isZoomed;
    // Without a Camera on `cam` the orbit still works; there is just nothing to zoom.
    if (auto* camera = cam->GetComponent<engine::Camera>()) {
        const float goal = static_cast<float>(isZoomed ? zoom : normal);
        camera->fieldOfView += (goal - camera->fieldOfView) * std::clamp(smooth * dt, 0.0f, 1.0f);
    }
}

}  // namespace game
