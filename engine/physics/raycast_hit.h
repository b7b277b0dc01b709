// engine/physics/raycast_hit.h
// What a ray or shape cast reports about the surface it reached.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

struct RaycastHit {
    float distance = 0;             // from the origin along the (normalized) direction
    glm::vec3 point{0};             // world position of the hit
    glm::vec3 normal{0, 1, 0};      // unit surface normal, pointing back towards the caster
    Collider* collider = nullptr;   // valid until that collider is destroyed
};

}  // namespace engine
