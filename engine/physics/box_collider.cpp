// engine/physics/box_collider.cpp
#include "engine/physics/box_collider.h"

namespace engine {

// Describes a box by its half extents, scaled per axis and never negative.
void BoxCollider::reflect(Reflect<BoxCollider>& r) {
    reflectCommon(r);
    r.field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::scaledShape(glm::vec3 lossyScale) const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    // Size (2, 4, 6) at scale (-1, 1, 0.5) gives (1, 2, 1.5).
    s.halfExtents = glm::abs(size * lossyScale) * 0.5f;
    return s;
}

}  // namespace engine
