// game/vehicles/camera_rotate.h
// The inspection camera: swipes (with pointer button 0 or 1 held) turn it around the
// world's vertical axis with momentum that dies away, it keeps looking at a fixed point,
// and pointer button 1 toggles between a normal and a zoomed field of view.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace game {

class CameraRotate final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> cam;   // turned and zoomed; carries the Camera
    glm::vec2 rotationVelocity{0};          // x: the turn rate, degrees per frame
    int zoom = 22;                          // field of view while zoomed, degrees
    int normal = 40;                        // field of view otherwise, degrees
    float smooth = 5;                       // rate of the field-of-view approach, per second
    bool isZoomed = false;

    static constexpr glm::vec3 pivot{0, 1, 0};   // the point looked at; on the turning axis, so a turn keeps the aim

    static void reflect(engine::Reflect<CameraRotate>& r);

protected:
    void Update() override;
};

}  // namespace game
