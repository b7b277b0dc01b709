// game/vehicles/align_ai.cpp
#include "game/vehicles/align_ai.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace game {

void AlignAI::reflect(engine::Reflect<AlignAI>& r) { r.field("fwd", &AlignAI::fwd); }

// Not a field: the all-zero "no target" has no Euler angles to write to a file.
void AlignAI::dumpState(nlohmann::json& out) const {
    if (hasTarget()) {
        const glm::vec3 e = engine::Transform::toEuler(targetRotation);
        out["targetRotation"] = {e.x, e.y, e.z};
    } else {
        out["targetRotation"] = nullptr;
    }
}

float AlignAI::heightChange(float distance) {
    if (distance > 1) return -(distance - 0.1f);
    if (distance < 1) return 0.1f - distance;
    return 0;
}

void AlignAI::Update() {
    if (!hasTarget()) return;
    const float t = std::clamp(2 * static_cast<float>(world().deltaTime()), 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), targetRotation, t));
}

void AlignAI::LateUpdate() {
    fwd = transform().forward();
    const auto hit = world().service<engine::PhysicsWorld>().Raycast(transform().position(), glm::vec3(0, -1, 0),
                                                                     kProbeLength);
    if (!hit) return;
    glm::vec3 p = transform().localPosition();
    p.y += heightChange(hit->distance);
    transform().setLocalPosition(p);

    const glm::vec3 n = hit->normal;
    const glm::vec3 along = fwd - glm::dot(fwd, n) * n;
    // Facing straight into the ground's normal leaves no heading on the slope: keep the
    // last target rather than invent one.
    if (glm::length(along) < 1e-6f) return;
    targetRotation = glm::quatLookAtLH(glm::normalize(along), n);
}

}  // namespace game
