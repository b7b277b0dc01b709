// game/vehicles/player_follower.cpp
#include "game/vehicles/player_follower.h"

#include <algorithm>
#include <charconv>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {
namespace {

// Shortest text that reads back as the same float: "19", "2.5", "0.1".
std::string shortest(float v) {
    // Walks a character towards its target in physics steps and stops it for good once it is near.
    // FixedUpdate measures the distance, logs it and picks a branch: follow() turns, updates the
    // velocity and moves, while the near branch sets isNear and idles. The velocity in
    // moveDirection carries over between steps, which is what makes falling build up.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

}  // namespace

void PlayerFollower::reflect(engine::Reflect<PlayerFollower>& r) {
    r.field("controller", &PlayerFollower::controller)
     .field("moveDirection", &PlayerFollower::moveDirection)
     .field("maxForwardSpeed", &PlayerFollower::maxForwardSpeed)
     .field("gravity", &PlayerFollower::gravity)
     .field("Idle", &PlayerFollower::Idle)
     .field("Walk", &PlayerFollower::Walk)
     .field("targetPlayer", &PlayerFollower::targetPlayer)
     .field("followRange", &PlayerFollower::followRange)
     .field("isNear", &PlayerFollower::isNear);
}

void PlayerFollower::OnEnable() {
    // Only the first enabling does this, so switching the component off and on neither looks for a
    // controller again nor restarts Idle.
    if (started_) return;
    started_ = true;
    if (!controller) controller = GetComponent<engine::CharacterController>();
    play(Idle, true);
}

void PlayerFollower::FixedUpdate() {
    const glm::vec3 target = targetPlayer->position();
    const float d = glm::distance(target, transform().position());
    engine::log().info("Distance: " + shortest(d));
    // With a range of 20, a distance of 19 follows and 25 does nothing. With a range of 4, a
    // distance of 4.5 fails here but passes the next test, so it counts as near.
    if (d <= static_cast<float>(followRange) && d > 3 && !isNear) {
        follow(target, static_cast<float>(world().fixedDeltaTime()));
    } else if (d <= 5) {
        isNear = true;
        play(Idle, false);
    }
}

void PlayerFollower::follow(glm::vec3 target, float dt) {
    glm::vec3 flat = target - transform().position();
    flat.y = 0;
    // Straight above or below there is no horizontal heading to turn to: keep the current one.
    if (glm::length(flat) > 1e-6f) {
        const glm::quat aim = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0, 1, 0));
        // Each step covers a share of the remaining angle: at 0.02 s that is 0.2, so 90 degrees
        // shrink to 72. The clamp stops steps longer than 0.1 s from overshooting.
        transform().setRotation(glm::slerp(transform().rotation(), aim, std::clamp(10 * dt, 0.0f, 1.0f)));
    }
    engine::log().info("InSide Outer IF");
    if (controller->isGrounded()) {
        engine::log().info("Inside Inner IF");
        // Replaces the whole velocity, vertical part included, so fall speed does not pile up on
        // the ground. In the air the old velocity stays.
        moveDirection = transform().TransformDirection(glm::vec3(0, 0, 10)) * maxForwardSpeed;
    }
    moveDirection.y -= gravity * dt;
    controller->Move(moveDirection * dt);
    play(Walk, false);
}

// Playing the clip that already plays keeps it going, so this may run every step.
void PlayerFollower::play(const std::string& clip, bool loop) {
    auto* animation = GetComponent<engine::Animation>();
    if (!animation) return;
    animation->clip = clip;
    animation->wrapMode = loop ? engine::Animation::WrapMode::loop : engine::Animation::WrapMode::once;
    animation->Play();
}

}  // namespace game
