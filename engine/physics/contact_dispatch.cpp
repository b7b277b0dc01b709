// engine/physics/contact_dispatch.cpp
#include "engine/physics/contact_dispatch.h"

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

Collider* resolveCollider(const ColliderKey& k) { return static_cast<Collider*>(Object::resolve(k.collider)); }

// The engine's own colliders have nothing to do on a contact; skipping them saves a call
// per side for most objects, whose only component is their collider.
bool quietOnContact(const Component& c) {
    static const TypeInfo* const kQuiet[] = {&typeOf<BoxCollider>(), &typeOf<SphereCollider>(),
                                             &typeOf<CapsuleCollider>(), &typeOf<CharacterController>()};
    for (const TypeInfo* t : kQuiet)
        if (&c.type() == t) return true;
    return false;
}

}  // namespace

void ContactDispatch::deliver(const std::vector<ContactEvent>& events, const PhysicsWorld& physics) {
    // Until a callback takes a collider out of the world, every event's colliders are in
    // it, as they were when the events were made, and need no look-up.
    const std::uint64_t calm = physics.removals();
    for (const ContactEvent& e : events) {
        Collider* a = e.a.ptr;
        Collider* b = e.b.ptr;
        if (physics.removals() != calm) {
            a = resolveCollider(e.a);
            b = resolveCollider(e.b);
            if (!a || !b || !physics.isCurrent(*a, e.a.epoch) || !physics.isCurrent(*b, e.b.epoch)) continue;
        }
        tell(a->gameObject(), e.phase, *b);
        if (physics.removals() != calm) {
            // The first side's callbacks may have destroyed either collider.
            a = resolveCollider(e.a);
            b = resolveCollider(e.b);
            if (!a || !b) continue;
        }
        tell(b->gameObject(), e.phase, *a);
    }
}

void ContactDispatch::tell(SceneObject& receiver, ContactPhase phase, Collider& other) {
    static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const char* name = kNames[static_cast<int>(phase)];
    targets_.clear();
    for (auto& c : receiver.components())
        if (!quietOnContact(*c)) targets_.push_back(c.get());
    if (targets_.empty()) return;
    // A callback may add or remove components or destroy either object. Until one takes
    // an object away, the pointers stand; after that only what the handles still find is
    // told. The handles are only needed when a callback comes before another one.
    const std::uint64_t calm = Object::removals();
    Handle otherHandle;
    if (targets_.size() > 1) {
        handles_.clear();
        for (Component* c : targets_) handles_.push_back(c->handle());
        otherHandle = other.handle();
    }
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Component* c = targets_[i];
        if (Object::removals() != calm) {
            c = static_cast<Component*>(Object::resolve(handles_[i]));
            if (!c || !Object::resolve(otherHandle)) continue;
        }
        if (!c->gameObject().activeInHierarchy()) continue;
        World::guarded(c, name, [&] {
            switch (phase) {
                case ContactPhase::Enter: c->OnTriggerEnter(other); break;
                case ContactPhase::Stay: c->OnTriggerStay(other); break;
                case ContactPhase::Exit: c->OnTriggerExit(other); break;
            }
        });
    }
}

}  // namespace engine

