// engine/physics/physics_world.h
// The world's collision service, on Bullet's collision module with a dynamic AABB tree.
// At every fixed step (after FixedUpdate) it brings the colliders' poses from their
// transforms, finds which pairs overlap and then tells both sides of each trigger contact
// (enter, stay, exit). Between steps the ray and shape queries see the poses of the last
// step or of a syncCollider/syncTransforms call; a collider that joined since the last
// step is brought up to date by the next query, so one made and sized in code is found
// at once.
//
// Contacts: a pair makes contact when at least one side is a trigger (two triggers
// included), they are on different objects and their volumes overlap by more than 0.1 mm
// (touching faces do not). See docs/components/physics.md for the full rules.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/contact_dispatch.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
struct BulletScene;
struct PhysicsBody;

class PhysicsWorld final : public Service {
public:
    // Rays and casts reach at most this far (metres), also when asked for infinity.
    static constexpr float kMaxCastDistance = 10000;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The nearest solid (non-trigger) collider on a layer in `layerMask` that the ray meets
    // within maxDistance. A collider the ray starts inside is not hit. A zero direction
    // hits nothing.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask layerMask = kDefaultRaycastLayers) const;
    // Every such collider on the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       LayerMask layerMask = kDefaultRaycastLayers) const;

    // An upright (world Y) capsule, `height` end to end, swept from `center` along
    // `direction`: the first solid collider it would touch. Colliders on the object of
    // `ignore` (the caster) and on the objects under it are skipped; surfaces the capsule
    // already touches and moves away from are not hits.
    std::optional<RaycastHit> CapsuleCast(glm::vec3 center, float radius, float height, glm::vec3 direction,
                                          float maxDistance, LayerMask layerMask = kAllLayers,
                                          const Collider* ignore = nullptr) const;
    // How far to move such a capsule to get it out of the solid colliders it overlaps
    // (a few rounds of pushing out of the deepest overlap; `ignore` as above); zero when it
    // overlaps nothing.
    glm::vec3 CapsulePenetration(glm::vec3 center, float radius, float height,
                                 const Collider* ignore = nullptr) const;

    // Brings every collider's pose and size from its transform and fields now.
    void syncTransforms();
    // The same for one collider (after code moved its object and wants queries to see it).
    void syncCollider(Collider& c);
    // One collision pass and its contact callbacks; the FixedStep hook runs it. A call from
    // inside a contact callback does nothing.
    void step();

    std::size_t colliderCount() const { return bodies_.size(); }
    std::size_t contactCount() const { return tracker_.size(); }

private:
    friend class Collider;
    friend class ContactDispatch;

    // Whether the collider behind `key` is still in the world under the same epoch.
    bool isCurrent(const ColliderKey& key) const;
    bool isCurrent(const Collider& c, std::uint32_t epoch) const;
    // Counts colliders leaving the world; while it stands still, every collider that was
    // in the world still is (and lives).
    std::uint64_t removals() const { return removals_; }

    void add(Collider& c);
    void remove(Collider& c);
    // Out of the world and the body back to the pool.
    void release(Collider& c);
    void sync(PhysicsBody& b);
    void rebuildShape(PhysicsBody& b, const ColliderShape& shape, bool trigger);
    void collectOverlaps(std::vector<ContactPair>& out);
    // Queries first catch up on colliders that joined since the last sync; the Bullet
    // world is a cache of the transforms, so this counts as reading.
    void syncJoined() const;

    World& world_;
    std::unique_ptr<BulletScene> scene_;
    std::vector<PhysicsBody*> bodies_;   // in the world now; from the scene's pool
    mutable std::vector<ColliderKey> joined_;   // since the last full sync
    std::uint64_t nextSerial_ = 1;
    std::uint64_t removals_ = 0;
    ContactTracker tracker_;
    ContactDispatch dispatch_;
    std::vector<ContactPair> overlaps_;
    std::vector<ContactEvent> events_;
    int hook_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
