// engine/physics/bullet_scene.h
// Inside the physics module only: the Bullet collision world behind PhysicsWorld and the
// Bullet side of each collider. No engine or game code outside engine/physics includes
// Bullet (the benchmark drives it directly, to compare).
#pragma once

#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/physics/collider_shape.h"

namespace engine {

class Collider;
class SceneObject;

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Broadphase groups: a pair is only formed when at least one side is a trigger, so solid
// against solid costs nothing in the collision pass.
inline constexpr int kSolidGroup = 1;
inline constexpr int kTriggerGroup = 2;

// Kept inside the body, so that Bullet finds a body and its shape side by side in memory.
using BulletShape =
    std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape, btCapsuleShapeX, btCapsuleShapeZ>;

// A collider's side in Bullet: the collision object itself, so the collision pass finds the
// body behind an object without a look-up, and after Bullet's part, in a cache line of their
// own, the fields that the pose sync and the collision pass read.
struct alignas(64) PhysicsBody : btCollisionObject {
    alignas(64) Collider* collider = nullptr;
    SceneObject* owner = nullptr;
    Handle handle;                // the collider's, kept here so the collision pass need not visit it
    std::uint64_t serial = 0;     // given on first joining; orders contacts deterministically
    std::uint32_t epoch = 0;      // rises each time the collider joins the world again
    bool trigger = false;
    ColliderShape built;          // what `shape` was made from
    BulletShape shape;
    std::int32_t slot = -1;       // index in PhysicsWorld's list while in the world
};

// Every collision object in the world is a body.
inline const PhysicsBody* bodyOf(const btCollisionObject* o) { return static_cast<const PhysicsBody*>(o); }

struct BulletScene {
    // Bodies live side by side in chunks (Bullet walks them in every pass) and are reused;
    // declared first, so they outlast the Bullet world that points at them.
    std::deque<PhysicsBody> pool;
    std::vector<PhysicsBody*> free;

    btDefaultCollisionConfiguration config;
    // A sphere against a box is measured directly (the nearest point of the box) rather
    // than by the general convex search, which costs many times more per pair.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    BulletScene() {
        // Only moved colliders get new bounds; PhysicsWorld updates them one by one.
        world.setForceUpdateAllAabbs(false);
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    }
};

// Builds the Bullet shape for a description into `out`.
btCollisionShape* buildBulletShape(BulletShape& out, const ColliderShape& s);

}  // namespace engine
