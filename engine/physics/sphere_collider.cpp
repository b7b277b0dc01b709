// engine/physics/sphere_collider.cpp
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Exposes the shared collider fields and the radius to reflection, and folds the scale into a
// plain radius.
void SphereCollider::reflect(Reflect<SphereCollider>& r) {
    reflectCommon(r);
    r.field("radius", &SphereCollider::radius);
}

// Mirrored axes count by their size: radius 0.5 under scale (1, -3, 2) gives 1.5.
ColliderShape SphereCollider::scaledShape(glm::vec3 lossyScale) const {
    glm::vec3 s = glm::abs(lossyScale);
    ColliderShape out;
    out.kind = ShapeKind::Sphere;
    out.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return out;
}

}  // namespace engine
