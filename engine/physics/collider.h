// engine/physics/collider.h
// Base of the collision volumes. A collider takes part in collisions, trigger contacts and
// queries while it is enabled and its object is active (it joins the PhysicsWorld in
// OnEnable and leaves it in OnDisable). Its pose follows the object's transform at every
// fixed step; its layer is the object's layer.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/object_pose.h"
#include "engine/reflect/reflect.h"

namespace engine {

struct PhysicsBody;
class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    glm::vec3 center{0};     // in the object's local space (scaled and rotated with it)
    bool isTrigger = false;  // reports contacts instead of blocking; rays pass through

    // Whether the collider is in the collision world now.
    bool inWorld() const;
    // The volume at the object's current pose (what the next fixed step will use).
    ColliderVolume worldVolume() const { return volumeAt(ObjectPose::of(transform())); }
    virtual ColliderVolume volumeAt(const ObjectPose& pose) const;
    // A character mover blocks even if isTrigger was set on it.
    virtual bool trigger() const { return isTrigger; }

protected:
    // The primitive with the object's lossy scale applied.
    virtual ColliderShape scaledShape(glm::vec3 lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Fields every collider shares, for the concrete types' reflect().
    template <class T>
    static void reflectCommon(Reflect<T>& r) {
        r.template field<glm::vec3>("center", &T::center).template field<bool>("isTrigger", &T::isTrigger);
    }

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;   // from the world's pool; kept across enable/disable
};

}  // namespace engine
