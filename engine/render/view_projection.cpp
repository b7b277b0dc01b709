// engine/render/view_projection.cpp
#include "engine/render/view_projection.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/transform.h"

namespace engine {

// Moves the world by the negated eye, turns it by the inverse rotation and applies a left-handed
// perspective.
std::optional<ViewProjection> ViewProjection::of(const Camera& camera, glm::vec2 screenSize) {
    const float fov = camera.fieldOfView;
    // Written as negated conditions so that NaN, which fails every comparison, is refused too.
    if (!(fov > 0 && fov < 180) || !(screenSize.x > 0 && screenSize.y > 0)) return std::nullopt;
    const Transform& t = camera.transform();
    ViewProjection vp;
    vp.eye = t.position();
    // As the marker projection: the camera's scale plays no part, +z looks forward.
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -vp.eye);
    vp.nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    // Keeps the depth range from being empty or reversed: near 10 with far 5 gives far 20.
    vp.farPlane = std::max(camera.farClipPlane, vp.nearPlane * 2);
    vp.viewProj = glm::perspectiveLH_NO(glm::radians(fov), screenSize.x / screenSize.y, vp.nearPlane, vp.farPlane) * view;
    vp.screen = screenSize;
    return vp;
}

}  // namespace engine
