// engine/packages/ground_mover.cpp
#include "engine/packages/ground_mover.h"

#include "engine/core/scene_object.h"

namespace engine {

void GroundMover::bind(SceneObject& object) { controller_ = object.GetComponent<CharacterController>(); }

bool GroundMover::usesController() const {
    CharacterController* c = controller_.get();
    return c && c->inWorld();
}

glm::vec3 GroundMover::move(Transform& transform, glm::vec3 displacement, float gravity, float dt) {
    const glm::vec3 before = transform.position();
    if (!usesController()) {
        transform.setPosition(before + displacement);
        return displacement;
    }
    CharacterController& c = *controller_;
    // A standing character still presses down a little, so that the mover keeps finding
    // the ground under it and isGrounded stays true.
    fallSpeed_ += gravity * dt;
    c.Move(displacement + glm::vec3(0, -fallSpeed_ * dt, 0));
    if (c.isGrounded()) fallSpeed_ = 0;
    return transform.position() - before;
}

}  // namespace engine
