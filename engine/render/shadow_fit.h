// engine/render/shadow_fit.h
// Where the main light's shadow map lies: an orthographic view along the light around the
// part of the camera's view that shadows cover (from the near plane out to the shadow
// distance). The map is fitted to a sphere round that slice, so turning the camera does not
// change its size, and moved in whole texels, so shadows stand still while the camera moves.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

struct ShadowView {
    glm::vec3 eye{0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;   // vertical, degrees
    float aspect = 1;
    float nearPlane = 0.3f;
    float farPlane = 1000;
};

struct ShadowFit {
    glm::mat4 lightViewProj{1};   // world to the light's clip space
    glm::mat4 toMap{1};           // world to map coordinates: 0..1 in x, y and depth
    Bounds volume;                // the box the map covers, in light space (x, y across, z along the light)
    float texelMetres = 0;        // the width of one texel
    glm::mat3 lightBasis{1};      // columns: the light's right, up and forward in world space
};

// `direction`: the way the light travels (unit); `distance`: how far from the camera shadows
// reach; `casterDepth`: how far back along the light casters may stand and still shade the
// slice (tall things outside the view).
ShadowFit fitShadow(const ShadowView& view, glm::vec3 direction, float distance, int mapSize, float casterDepth);

// Whether a box (world space) may cast into the fitted map.
bool castsInto(const ShadowFit& fit, const Bounds& box);

}  // namespace engine
