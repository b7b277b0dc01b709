// engine/physics/character_controller.cpp
// Move runs in two passes, across then vertical (vertical first when rising), each a few
// rounds of sweep, stop at the surface with the skin left over, and slide the rest along
// it. Splitting the fall from the walk lets a small downward step find the ground the
// character stands on, so isGrounded holds while walking.
#include "engine/physics/character_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr int kSlideRounds = 4;
constexpr float kMinMove = 1e-6f;
// A contact counts as below (or above) when its normal tilts at least this much up (down).
constexpr float kTouchTilt = 0.05f;
// Ground this flat holds a falling character instead of letting it slide down (45 degrees).
constexpr float kWalkableNormalY = 0.7071f;
// A move meets a surface head-on, rather than grazing it, when it runs within 60 degrees
// of straight into it (the cosine of that angle).
constexpr float kSteepApproach = 0.5f;

std::uint8_t touchFlags(glm::vec3 n) {
    if (n.y > kTouchTilt) return CharacterController::Below;
    if (n.y < -kTouchTilt) return CharacterController::Above;
    return CharacterController::Sides;
}

struct Capsule {
    glm::vec3 center;
    float radius, height, skin;
};

// Sweeps `cap` along `move`, sliding along what it meets; returns the touch flags.
std::uint8_t slide(const PhysicsWorld& physics, const Collider& self, Capsule& cap, glm::vec3 move, bool falling) {
    std::uint8_t flags = 0;
    glm::vec3 firstPlane(0);
    bool havePlane = false;
    for (int round = 0; round < kSlideRounds; ++round) {
        float dist = glm::length(move);
        if (dist < kMinMove) break;
        glm::vec3 dir = move / dist;
        auto hit = physics.CapsuleCast(cap.center, cap.radius, cap.height, dir, dist + cap.skin, kAllLayers, &self);
        if (!hit) {
            cap.center += move;
            break;
        }
        glm::vec3 n = hit->normal;
        float reach = std::max(0.0f, hit->distance);
        float approach = -glm::dot(dir, n);   // > 0: the cast ignores surfaces it leaves
        float travel;
        if (approach >= kSteepApproach) {
            // Stop short by the skin, on the line of travel: no drift sideways, so a
            // character standing on a slope does not creep down it.
            travel = std::clamp(reach - cap.skin / approach, 0.0f, dist);
            cap.center += dir * travel;
        } else {
            // Grazing: stopping short along the line would cost most of the move; go up to
            // the surface and step off it by the skin instead.
            travel = std::min(reach, dist);
            cap.center += dir * travel;
            float gap = (reach - travel) * approach;
            if (gap < cap.skin) cap.center += n * (cap.skin - gap);
        }
        flags |= touchFlags(n);
        if (falling && n.y >= kWalkableNormalY) break;
        move = dir * (dist - travel);
        move -= glm::dot(move, n) * n;
        if (havePlane && glm::dot(move, firstPlane) < 0) {
            // Wedged between two surfaces: only along their crease is free.
            glm::vec3 crease = glm::cross(firstPlane, n);
            float cl = glm::length(crease);
            move = cl > 1e-6f ? crease * (glm::dot(move, crease) / (cl * cl)) : glm::vec3(0);
        }
        firstPlane = n;
        havePlane = true;
    }
    return flags;
}

}  // namespace

void CharacterController::reflect(Reflect<CharacterController>& r) {
    r.field<glm::vec3>("center", &CharacterController::center)
     .field("radius", &CharacterController::radius)
     .field("height", &CharacterController::height)
     .field("skinWidth", &CharacterController::skinWidth);
}

ColliderShape CharacterController::scaledShape(glm::vec3 lossyScale) const {
    return scaledCapsule(radius, height, 1, lossyScale);
}

ColliderVolume CharacterController::volumeAt(const ObjectPose& pose) const {
    return {scaledShape(pose.scale), pose.point(center), glm::quat(1, 0, 0, 0)};
}

CharacterController::CollisionFlags CharacterController::Move(glm::vec3 displacement) {
    flags_ = None;
    if (!inWorld()) return flags_;
    PhysicsWorld& physics = world().service<PhysicsWorld>();
    const ObjectPose pose = ObjectPose::of(transform());
    const ColliderVolume v = volumeAt(pose);
    Capsule cap{v.center, v.shape.radius, v.shape.height, std::max(0.0f, skinWidth)};
    std::uint8_t flags = 0;

    // Out of anything it was put into first.
    glm::vec3 push = physics.CapsulePenetration(cap.center, cap.radius, cap.height, this);
    if (float len = glm::length(push); len > 0) {
        glm::vec3 n = push / len;
        cap.center += push + n * cap.skin;
        flags |= touchFlags(n);
    }

    glm::vec3 across(displacement.x, 0, displacement.z), vertical(0, displacement.y, 0);
    if (displacement.y > 0) {
        flags |= slide(physics, *this, cap, vertical, false);
        flags |= slide(physics, *this, cap, across, false);
    } else {
        flags |= slide(physics, *this, cap, across, false);
        flags |= slide(physics, *this, cap, vertical, true);
    }

    transform().setPosition(pose.position + (cap.center - v.center));
    physics.syncCollider(*this);
    flags_ = static_cast<CollisionFlags>(flags);
    return flags_;
}

void CharacterController::dumpState(nlohmann::json& out) const { out["isGrounded"] = isGrounded(); }

}  // namespace engine
