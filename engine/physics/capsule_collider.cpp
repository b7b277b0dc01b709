// engine/physics/capsule_collider.cpp
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a capsule's local fields into a scaled shape through one free function, which the
// character mover calls as well.
void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
    reflectCommon(r);
    r.field("radius", &CapsuleCollider::radius)
     .field("height", &CapsuleCollider::height)
     .field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::scaledShape(glm::vec3 lossyScale) const {
    return scaledCapsule(radius, height, direction, lossyScale);
}

ColliderShape scaledCapsule(float radius, float height, int axis, glm::vec3 lossyScale) {
    if (axis < 0 || axis > 2) axis = 1;
    glm::vec3 s = glm::abs(lossyScale);
    // The remainders pick the other two axes: for y (1) they are z (2) and x (0).
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    ColliderShape out;
    out.kind = ShapeKind::Capsule;
    out.axis = static_cast<std::uint8_t>(axis);
    out.radius = std::abs(radius) * across;
    // Radius 0.5 and height 2 along y at scale (3, 1, 1) give radius 1.5 and height 3, a sphere.
    out.height = std::max(std::abs(height) * s[axis], 2 * out.radius);
    return out;
}

}  // namespace engine
