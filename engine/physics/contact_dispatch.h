// engine/physics/contact_dispatch.h
// Hands a fixed step's buffered contact events to the components of both objects, after
// the collision pass and outside Bullet. Every component of an active object is told,
// disabled ones too; an exception from one becomes one log line and the rest go on.
#pragma once

#include <vector>

#include "engine/physics/contact_tracker.h"

namespace engine {

class Collider;
class Component;
class PhysicsWorld;
class SceneObject;

class ContactDispatch {
public:
    // An event is dropped when either collider has left the world (or gone) by the time its
    // turn comes, e.g. because an earlier callback of this step switched it off.
    void deliver(const std::vector<ContactEvent>& events, const PhysicsWorld& physics);

private:
    void tell(SceneObject& receiver, ContactPhase phase, Collider& other);

    // Reused; callbacks never start another delivery.
    std::vector<Component*> targets_;
    std::vector<Handle> handles_;
};

}  // namespace engine
