// engine/packages/screen_projection.cpp
#include "engine/packages/screen_projection.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/transform.h"

namespace engine {

std::optional<glm::vec3> worldToScreen(const Camera& camera, glm::vec2 screenSize, glm::vec3 point) {
    const float fov = camera.fieldOfView;
    if (!(fov > 0 && fov < 180) || !(screenSize.x > 0 && screenSize.y > 0)) return std::nullopt;
    const Transform& t = camera.transform();
    // The view ignores the camera's scale, as a camera's picture does.
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
    const glm::vec4 eye = view * glm::vec4(point, 1);
    const float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    if (!(eye.z > nearPlane)) return std::nullopt;
    // Left-handed, +z forward, like the transforms; far only bounds depth, which we do not use.
    const float farPlane = std::max(camera.farClipPlane, nearPlane * 2);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), screenSize.x / screenSize.y, nearPlane, farPlane);
    const glm::vec4 clip = proj * eye;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 screen = (ndc * 0.5f + 0.5f) * screenSize;
    return glm::vec3(screen, eye.z);
}

}  // namespace engine
