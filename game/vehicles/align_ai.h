// game/vehicles/align_ai.h
// Keeps an object standing on the ground below it: after each frame's updates a ray down
// (at most 5 units) puts it 0.1 above the hit and takes the ground's slope as the rotation
// to turn to; every frame it turns part of the way there. Without ground below it keeps its
// height and its last target.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace game {

class AlignAI final : public engine::Component {
public:
    static constexpr float kProbeLength = 5;   // units below the object's origin

    glm::vec3 fwd{0};                          // the forward direction at the last alignment pass
    glm::quat targetRotation{0, 0, 0, 0};      // all zero (no target) until the first ground hit

    // The change of local y for ground `distance` below: down by (d - 0.1) beyond 1, up by
    // (0.1 - d) within 1 (so also down, for d above 0.1), none at exactly 1.
    static float heightChange(float distance);

    void dumpState(nlohmann::json& out) const override;
    static void reflect(engine::Reflect<AlignAI>& r);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool hasTarget() const { return targetRotation != glm::quat(0, 0, 0, 0); }
};

}  // namespace game
