// engine/physics/collider_shape.h
// A collider's volume in world terms: the primitive with its dimensions already scaled,
// and where it sits. PhysicsWorld turns it into a Bullet shape and rebuilds that shape
// only when the description changes.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

struct ColliderShape {
    glm::vec3 halfExtents{0.5f};   // Box
    float radius = 0.5f;           // Sphere, Capsule
    float height = 2;              // Capsule, end to end; never below 2 * radius
    ShapeKind kind = ShapeKind::Box;
    std::uint8_t axis = 1;         // Capsule: 0 = x, 1 = y, 2 = z (of the volume's rotation)
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

struct ColliderVolume {
    ColliderShape shape;
    glm::vec3 center{0};            // world position of the shape's centre
    glm::quat rotation{1, 0, 0, 0};
};

}  // namespace engine
