// engine/render/frustum.h
// The six planes of a view volume, from its view-projection matrix (OpenGL clip space), to
// drop what lies wholly outside before it is drawn.
#pragma once

#include <array>
#include <limits>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

struct Frustum {
    std::array<glm::vec4, 6> planes{};   // inside: dot(plane.xyz, p) + plane.w >= 0

    static Frustum of(const glm::mat4& viewProj) {
        const glm::mat4 m = glm::transpose(viewProj);
        Frustum f;
        f.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        return f;
    }

    // False only when the box lies wholly outside one plane (conservative near corners).
    bool intersects(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            // The box's corner farthest along the plane's normal.
            const glm::vec3 far(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z);
            if (glm::dot(n, far) + p.w < 0) return false;
        }
        return true;
    }

    // Whether the box, moved up to `length` along `dir` (unit), would meet the volume: false
    // only when it lies wholly outside a plane even after moving that far towards it (a
    // shadow caster whose shadow, cast along `dir`, cannot fall inside).
    bool reachedAlong(const Bounds& b, glm::vec3 dir, float length = std::numeric_limits<float>::infinity()) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            const float towards = glm::dot(n, dir);
            const float moved = towards > 0 ? towards * length : 0;   // infinite: never outside
            const glm::vec3 far(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z);
            if (glm::dot(n, far) + p.w + moved < 0) return false;
        }
        return true;
    }
};

}  // namespace engine
