// engine/render/view_projection.h
// A camera's view and perspective for a screen size, the same as the HUD markers' world-to-
// screen projection (screen_projection.h), so meshes and markers line up. Clip space is
// OpenGL-style (-w..w on every axis); screen points are pixels from the bottom-left corner.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Camera;

struct ViewProjection {
    glm::mat4 viewProj{1};
    glm::vec3 eye{0};
    glm::vec2 screen{1};
    float nearPlane = 0.3f;
    float farPlane = 1000;

    // Nothing for a field of view outside 0..180 degrees or an empty screen.
    static std::optional<ViewProjection> of(const Camera& camera, glm::vec2 screenSize);

    // A clip-space point with w > 0 to its screen point.
    glm::vec2 toScreen(const glm::vec4& clip) const {
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    }
};

}  // namespace engine
