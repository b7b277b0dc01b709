// engine/packages/ground_mover.h
// How the packages' walkers and drivers move their object: through its character mover
// when it has one in the collision world (sliding along walls, falling under gravity until
// it stands on something), else by setting the position directly, without gravity.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/physics/character_controller.h"

namespace engine {

class SceneObject;

class GroundMover {
public:
    // Looks up the object's character mover; call again if one is added later.
    void bind(SceneObject& object);

    // Moves by `displacement` (world units) and returns how far the object really went.
    // With a character mover, the fall speed grows by gravity × dt while it is in the air
    // and the fall is added to the move; landing ends the fall.
    glm::vec3 move(Transform& transform, glm::vec3 displacement, float gravity, float dt);

    bool usesController() const;
    float fallSpeed() const { return fallSpeed_; }

private:
    Ref<CharacterController> controller_;
    float fallSpeed_ = 0;   // units per second, downwards
};

}  // namespace engine
