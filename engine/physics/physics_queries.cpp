// engine/physics/physics_queries.cpp: ray casts, capsule casts and capsule overlaps against
// the solid colliders, as of their last synced poses.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Bullet's default ray test against round shapes is off by up to a few tenths of a
// millimetre per metre; the GJK variant is exact to a few hundredths.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

const PhysicsBody* bodyOfProxy(const btBroadphaseProxy* p) {
    return bodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Triggers are never hit. The trigger flag is as of the last sync, while the layer is read from
// the object itself, so a layer change counts in the very next query.
bool solidOnLayer(const btBroadphaseProxy* p, LayerMask mask) {
    const PhysicsBody* b = bodyOfProxy(p);
    return !b->trigger && layerInMask(b->owner->layer(), mask);
}

// A caster's own colliders, and those of the objects under it, travel with it: they are
// never in its way.
bool ownedBy(const btBroadphaseProxy* p, const SceneObject* caster) {
    if (!caster) return false;
    const SceneObject* o = bodyOfProxy(p)->owner;
    return o == caster || o->transform().IsChildOf(caster->transform());
}

struct Cast {
    glm::vec3 origin, dir;
    float length;
    btVector3 from() const { return toBt(origin); }
    btVector3 to() const { return toBt(origin + dir * length); }
};

// The direction's length does not stretch the cast: (0, -2, 0) with maxDistance 5 becomes (0, -1,
// 0) over 5 m. An infinite maxDistance is cut to kMaxCastDistance.
std::optional<Cast> makeCast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return std::nullopt;   // also refuses NaN
    return Cast{origin, direction / len, std::min(maxDistance, PhysicsWorld::kMaxCastDistance)};
}

RaycastHit makeHit(const Cast& c, btScalar fraction, const btVector3& normal, const btCollisionObject* o) {
    RaycastHit h;
    h.distance = static_cast<float>(fraction) * c.length;
    // For a capsule cast this is where the capsule's centre is at the hit, not the spot touched on
    // the surface.
    h.point = c.origin + c.dir * h.distance;
    glm::vec3 n = toGlm(normal);
    float nl = glm::length(n);
    h.normal = nl > 0 ? n / nl : -c.dir;
    h.collider = bodyOf(o)->collider;
    return h;
}

// Bullet gives a hit normal either in world space or in the object's own. Turning it by the basis
// is enough, as scale is already in the shape's dimensions.
btVector3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorldSpace) {
    return inWorldSpace ? n : o->getWorldTransform().getBasis() * n;
}

struct ClosestSolidRay final : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    ClosestSolidRay(const Cast& c, LayerMask m) : ClosestRayResultCallback(c.from(), c.to()), mask(m) {
        m_flags = kRayFlags;
    }
    // This replaces Bullet's own group and mask test, so the groups set when a body joins do not
    // limit queries.
    bool needsCollision(btBroadphaseProxy* p) const override { return solidOnLayer(p, mask); }
};

struct AllSolidRay final : btCollisionWorld::RayResultCallback {
    struct Found {
        btScalar fraction;
        btVector3 normal;
        const btCollisionObject* object;
    };
    LayerMask mask;
    std::vector<Found> found;
    explicit AllSolidRay(LayerMask m) : mask(m) { m_flags = kRayFlags; }
    bool needsCollision(btBroadphaseProxy* p) const override { return solidOnLayer(p, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorldSpace) override {
        btVector3 n = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorldSpace);
        found.push_back({r.m_hitFraction, n, r.m_collisionObject});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;   // keep the whole ray
    }
};

struct ClosestSolidSweep final : btCollisionWorld::ClosestConvexResultCallback {
    LayerMask mask;
    const SceneObject* caster;
    btVector3 dir;
    ClosestSolidSweep(const Cast& c, LayerMask m, const SceneObject* who)
        : ClosestConvexResultCallback(c.from(), c.to()), mask(m), caster(who), dir(toBt(c.dir)) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return solidOnLayer(p, mask) && !ownedBy(p, caster); }
    // A normal at right angles to the motion or pointing along it is skipped: gliding along x over
    // a floor gives (0, 1, 0) dot (1, 0, 0) = 0, while falling onto it gives -1 and counts.
    // Returning the fraction unchanged lets the sweep go on to find a later obstacle.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorldSpace) override {
        // A surface the capsule leaves does not stop it.
        if (worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorldSpace).dot(dir) > btScalar(-1e-4))
            return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, inWorldSpace);
    }
};

struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    const SceneObject* caster;
    btScalar depth = 0;
    btVector3 out{0, 0, 0};   // from the obstacle towards the probe
    DeepestContact(const btCollisionObject* p, const SceneObject* who) : probe(p), caster(who) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return !bodyOfProxy(p)->trigger && !ownedBy(p, caster);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        // Distance is negative inside an overlap and depth starts at 0, so contacts that only
        // touch are passed over: distances 0.01, -0.02 and -0.05 leave depth at 0.05.
        if (d < -depth) {
            depth = -d;
            // Bullet's normal points from the second object to the first, and the probe may be
            // either, so it is flipped when the probe is second.
            out = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

// Bullet measures a capsule between its cap centres: radius 0.5 and height 2 give 1. A height
// under two radii gives 0, which leaves a sphere of that radius.
btCapsuleShape uprightCapsule(float radius, float height) {
    return btCapsuleShape(radius, std::max(0.0f, height - 2 * radius));
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                LayerMask layerMask) const {
    auto cast = makeCast(origin, direction, maxDistance);
    if (!cast) return std::nullopt;
    // Colliders that joined since the last sync get their current pose and size first; the others
    // are tested where that sync left them.
    syncJoined();
    ClosestSolidRay cb(*cast, layerMask);
    scene_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return std::nullopt;
    return makeHit(*cast, cb.m_closestHitFraction, cb.m_hitNormalWorld, cb.m_collisionObject);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 LayerMask layerMask) const {
    std::vector<RaycastHit> hits;
    auto cast = makeCast(origin, direction, maxDistance);
    if (!cast) return hits;
    syncJoined();
    AllSolidRay cb(layerMask);
    scene_->world.rayTest(cast->from(), cast->to(), cb);
    // Equal distances fall back to the serial, so the order does not depend on how the broadphase
    // visits the bodies.
    std::sort(cb.found.begin(), cb.found.end(), [](const AllSolidRay::Found& x, const AllSolidRay::Found& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return bodyOf(x.object)->serial < bodyOf(y.object)->serial;
    });
    for (auto& f : cb.found) hits.push_back(makeHit(*cast, f.fraction, f.normal, f.object));
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(glm::vec3 center, float radius, float height,
                                                    glm::vec3 direction, float maxDistance, LayerMask layerMask,
                                                    const Collider* ignore) const {
    auto cast = makeCast(center, direction, maxDistance);
    if (!cast || !(radius > 0)) return std::nullopt;
    syncJoined();
    btCapsuleShape shape = uprightCapsule(radius, height);
    // ignore stands for its whole object: every collider on that object or beneath it is skipped,
    // not just the one passed.
    ClosestSolidSweep cb(*cast, layerMask, ignore ? &ignore->gameObject() : nullptr);
    btTransform from(btQuaternion::getIdentity(), cast->from()), to(btQuaternion::getIdentity(), cast->to());
    scene_->world.convexSweepTest(&shape, from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return makeHit(*cast, cb.m_closestHitFraction, cb.m_hitNormalWorld, cb.m_hitCollisionObject);
}

// Returns the shift to add to center to bring the capsule out of solid colliders on any layer;
// zero when it is clear or the radius is not positive. After the last round some overlap may
// remain.
glm::vec3 PhysicsWorld::CapsulePenetration(glm::vec3 center, float radius, float height,
                                           const Collider* ignore) const {
    constexpr int kRounds = 4;
    constexpr float kClearance = 1e-4f;   // so the next round does not find the same contact at zero depth
    glm::vec3 offset(0);
    if (!(radius > 0)) return offset;
    syncJoined();
    btCapsuleShape shape = uprightCapsule(radius, height);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    const SceneObject* caster = ignore ? &ignore->gameObject() : nullptr;
    // Each round undoes only the deepest contact and then measures again from the new place. A
    // capsule 0.1 into a floor and 0.05 into a wall rises 0.1001, then moves 0.0501 off the wall,
    // and the third round finds nothing.
    for (int round = 0; round < kRounds; ++round) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center + offset)));
        DeepestContact cb(&probe, caster);
        scene_->world.contactTest(&probe, cb);
        if (cb.depth <= 0 || cb.out.length2() < btScalar(1e-12)) break;
        offset += toGlm(cb.out.normalized()) * (static_cast<float>(cb.depth) + kClearance);
    }
    return offset;
}

}  // namespace engine
