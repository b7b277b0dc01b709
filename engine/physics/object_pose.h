// engine/physics/object_pose.h
// A transform's world position, rotation and lossy scale, found in one walk up the parents;
// colliders build their world volume from it at every fixed step.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

struct ObjectPose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};

    // A point given in the object's local space, in world space (rotation, scale, position).
    glm::vec3 point(glm::vec3 local) const { return position + rotation * (scale * local); }

    static ObjectPose of(const Transform& t);
};

}  // namespace engine
