// engine/render/shadow_fit.cpp
#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

ShadowFit fitShadow(const ShadowView& view, glm::vec3 direction, float distance, int mapSize, float casterDepth) {
    ShadowFit fit;
    const glm::vec3 forward = glm::normalize(direction);
    // Any up that is not along the light.
    const glm::vec3 hint = std::abs(forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 right = glm::normalize(glm::cross(hint, forward));
    const glm::vec3 up = glm::cross(forward, right);
    fit.lightBasis = glm::mat3(right, up, forward);
    const glm::mat3 toLight = glm::transpose(fit.lightBasis);

    // The slice's bounding sphere: centred on the view axis where it is tightest.
    const float n = std::max(view.nearPlane, 1e-3f);
    const float f = std::max(std::min(view.farPlane, distance), n * 2);
    const float tanY = std::tan(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float k2 = tanY * tanY * (1 + view.aspect * view.aspect);   // squared half-diagonal per metre of depth
    float centreDepth = (f + n) * 0.5f * (1 + k2);
    float radius;
    if (centreDepth >= f) {
        centreDepth = f;
        radius = f * std::sqrt(k2);
    } else {
        radius = std::sqrt((f - centreDepth) * (f - centreDepth) + f * f * k2);
    }
    // Rounded up, so small changes of the camera's numbers do not change the texel size.
    radius = std::ceil(radius * 16) / 16;
    const glm::vec3 viewForward = view.rotation * glm::vec3(0, 0, 1);
    const glm::vec3 centre = view.eye + viewForward * centreDepth;

    fit.texelMetres = 2 * radius / static_cast<float>(std::max(mapSize, 1));
    glm::vec3 c = toLight * centre;
    c.x = std::floor(c.x / fit.texelMetres) * fit.texelMetres;
    c.y = std::floor(c.y / fit.texelMetres) * fit.texelMetres;
    fit.volume = {glm::vec3(c.x - radius, c.y - radius, c.z - radius - casterDepth),
                  glm::vec3(c.x + radius, c.y + radius, c.z + radius)};

    const glm::mat4 lightView(glm::vec4(toLight[0], 0), glm::vec4(toLight[1], 0), glm::vec4(toLight[2], 0),
                              glm::vec4(0, 0, 0, 1));
    const glm::mat4 proj = glm::orthoLH_NO(fit.volume.min.x, fit.volume.max.x, fit.volume.min.y, fit.volume.max.y,
                                           fit.volume.min.z, fit.volume.max.z);
    fit.lightViewProj = proj * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    fit.toMap = bias * fit.lightViewProj;
    return fit;
}

bool castsInto(const ShadowFit& fit, const Bounds& box) {
    const glm::mat3 toLight = glm::transpose(fit.lightBasis);
    Bounds b = box.transformed(glm::mat4(toLight));
    // Casters beyond the far end (past the slice along the light) shade nothing in it.
    return b.max.x >= fit.volume.min.x && b.min.x <= fit.volume.max.x && b.max.y >= fit.volume.min.y &&
           b.min.y <= fit.volume.max.y && b.max.z >= fit.volume.min.z && b.min.z <= fit.volume.max.z;
}

}  // namespace engine
