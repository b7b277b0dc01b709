// engine/physics/box_collider.h
// An oriented box: `size` along the object's local axes, scaled with the object. Level
// ground is built from these.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1};   // full edge lengths in local units; negative values count as positive

    static void reflect(Reflect<BoxCollider>& r);

protected:
    ColliderShape scaledShape(glm::vec3 lossyScale) const override;
};

}  // namespace engine
