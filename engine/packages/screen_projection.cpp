// engine/packages/screen_projection.cpp
#include "engine/packages/screen_projection.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

bool projects(const Camera& camera, glm::vec2 screenSize) {
    const float fov = camera.fieldOfView;
    return fov > 0 && fov < 180 && screenSize.x > 0 && screenSize.y > 0;
}

// The point in the camera's frame: x right, y up, z along the view. The view ignores the
// camera's scale, as a camera's picture does.
glm::vec3 inView(const Camera& camera, glm::vec3 point) {
    const Transform& t = camera.transform();
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1), -t.position());
    return glm::vec3(view * glm::vec4(point, 1));
}

}  // namespace

std::optional<glm::vec3> worldToScreen(const Camera& camera, glm::vec2 screenSize, glm::vec3 point) {
    if (!projects(camera, screenSize)) return std::nullopt;
    const float fov = camera.fieldOfView;
    const glm::vec4 eye(inView(camera, point), 1);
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

std::optional<glm::vec3> edgeTowards(const Camera& camera, glm::vec2 screenSize, glm::vec3 point) {
    if (!projects(camera, screenSize)) return std::nullopt;
    const glm::vec3 eye = inView(camera, point);
    // Sideways and up offsets map to the screen in the same proportion (a pixel is square),
    // so the direction on the screen is the offset's own.
    glm::vec2 dir(eye.x, eye.y);
    const float length = glm::length(dir);
    dir = length > 1e-6f ? dir / length : glm::vec2(0, -1);
    const glm::vec2 half = screenSize * 0.5f;
    const float tx = dir.x != 0 ? half.x / std::abs(dir.x) : INFINITY;
    const float ty = dir.y != 0 ? half.y / std::abs(dir.y) : INFINITY;
    return glm::vec3(half + dir * std::min(tx, ty), eye.z);
}

}  // namespace engine
