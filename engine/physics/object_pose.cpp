// engine/physics/object_pose.cpp
#include "engine/physics/object_pose.h"

#include "engine/core/transform.h"

namespace engine {

ObjectPose ObjectPose::of(const Transform& t) {
    ObjectPose p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        p.position = up->localPosition() + up->localRotation() * (up->localScale() * p.position);
        p.rotation = up->localRotation() * p.rotation;
        // Scales multiply axis by axis, whatever rotations lie between, so a turned child under an
        // uneven parent scale gets an approximation without the shear.
        p.scale *= up->localScale();
    }
    return p;
}

}  // namespace engine
