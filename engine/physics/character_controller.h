// engine/physics/character_controller.h
// A character mover: an upright capsule (world Y, whatever the object's rotation) that Move
// slides along the solid colliders it meets, except those on its own object and the
// objects under it, which travel with it. It applies no gravity; the caller adds the fall
// to the displacement. The capsule is also a solid collider of its own: rays hit it and it
// sets off the trigger volumes it walks into.
#pragma once

#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {

class CharacterController final : public Collider {
public:
    enum CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

    float radius = 0.5f;
    float height = 2;         // end to end; never below 2 * radius
    float skinWidth = 0.02f;  // the gap kept to what it touches; contacts within it count

    // Moves by `displacement` (world units), sliding along what it hits, and writes the
    // object's world position. Does nothing while the controller is not in the world.
    // Returns which parts of the capsule touched something.
    CollisionFlags Move(glm::vec3 displacement);
    // Whether the last Move touched something below.
    bool isGrounded() const { return (flags_ & Below) != 0; }
    CollisionFlags collisionFlags() const { return flags_; }

    bool trigger() const override { return false; }
    ColliderVolume volumeAt(const ObjectPose& pose) const override;
    void dumpState(nlohmann::json& out) const override;

    static void reflect(Reflect<CharacterController>& r);

protected:
    ColliderShape scaledShape(glm::vec3 lossyScale) const override;

private:
    CollisionFlags flags_ = None;
};

}  // namespace engine
