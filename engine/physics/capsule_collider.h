// engine/physics/capsule_collider.h
// A capsule along one of the object's local axes: `height` end to end (a height below
// twice the radius gives a sphere), `radius` across. The radius scales with the larger of
// the two other axes' scales, the height with the capsule axis' scale.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;   // 0 = x, 1 = y, 2 = z; any other value is taken as y

    static void reflect(Reflect<CapsuleCollider>& r);

protected:
    ColliderShape scaledShape(glm::vec3 lossyScale) const override;
};

// The capsule primitive for an axis (0..2) and the object's lossy scale; the character
// mover uses it too.
ColliderShape scaledCapsule(float radius, float height, int axis, glm::vec3 lossyScale);

}  // namespace engine
