// engine/physics/sphere_collider.h
// A sphere; under non-uniform scale it grows with the largest axis and stays round.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;   // local units; a negative value counts as positive

    static void reflect(Reflect<SphereCollider>& r);

protected:
    ColliderShape scaledShape(glm::vec3 lossyScale) const override;
};

}  // namespace engine
