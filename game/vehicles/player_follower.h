// game/vehicles/player_follower.h
// A character that walks up to the player once the player is within its follow range and
// then stands for good: having once come near (within 3 units), it never follows again.
// Moves through the CharacterController and plays its Walk and Idle clips on the
// Animation of its own object.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/reflect/reflect.h"

namespace game {

class PlayerFollower final : public engine::Component {
public:
    engine::Ref<engine::CharacterController> controller;   // unset: the one on this object, when first enabled
    glm::vec3 moveDirection{0};        // current velocity, units per second
    float maxForwardSpeed = 6;         // the forward velocity is 10 times this
    float gravity = 20;                // units per second squared
    std::string Idle;                  // clip names of the object's Animation
    std::string Walk;
    engine::Ref<engine::Transform> targetPlayer;
    int followRange = 20;              // largest distance at which it starts or keeps following
    bool isNear = false;               // latched once it has reached the player

    static void reflect(engine::Reflect<PlayerFollower>& r);

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void play(const std::string& clip, bool loop);
    void follow(glm::vec3 target, float dt);

    bool started_ = false;
};

}  // namespace game
