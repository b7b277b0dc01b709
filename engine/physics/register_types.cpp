// engine/physics/register_types.cpp
#include "engine/physics/register_types.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

// Calls typeOf for its side effect alone, the results being unused; a further physics component
// needs its own line here to be created by name.
void registerPhysicsTypes() {
    typeOf<Collider>();
    typeOf<BoxCollider>();
    typeOf<SphereCollider>();
    typeOf<CapsuleCollider>();
    typeOf<CharacterController>();
}

}  // namespace engine
