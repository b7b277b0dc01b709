// engine/physics/collider.cpp
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Ties a collider's membership of the PhysicsWorld to its component hooks: enabling adds it,
// disabling removes it, and destruction gives its body back. The leaving paths look the service up
// and skip the call when there is none.
Collider::~Collider() {
    // OnDestroy has normally given the body back; this covers objects freed without hooks.
    if (body_)
        if (auto* physics = world().findService<PhysicsWorld>()) physics->release(*this);
}

// The body is kept while disabled, so the slot decides, not the pointer alone.
bool Collider::inWorld() const { return body_ && body_->slot >= 0; }

ColliderVolume Collider::volumeAt(const ObjectPose& pose) const {
    return {scaledShape(pose.scale), pose.point(center), pose.rotation};
}

void Collider::OnEnable() { world().service<PhysicsWorld>().add(*this); }

void Collider::OnDisable() {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->remove(*this);
}

void Collider::OnDestroy() {
    if (auto* physics = world().findService<PhysicsWorld>()) physics->release(*this);
}

}  // namespace engine
