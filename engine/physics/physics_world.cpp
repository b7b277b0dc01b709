// engine/physics/physics_world.cpp: colliders joining and leaving, the per-step pose sync,
// the collision pass and the contact events it yields.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <memory>

#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

// Bullet's boxes misbehave when an edge is zero; a flat box keeps this much.
constexpr float kMinHalfExtent = 1e-4f;
// Volumes overlap when they reach this far (metres) into each other, so a zone set on the
// ground does not touch it through rounding.
constexpr float kOverlapSlop = 1e-4f;

btTransform bulletPose(const ColliderVolume& v) { return btTransform(toBt(v.rotation), toBt(v.center)); }

}  // namespace

btCollisionShape* buildBulletShape(BulletShape& out, const ColliderShape& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return &out.emplace<btBoxShape>(toBt(glm::max(s.halfExtents, glm::vec3(kMinHalfExtent))));
        case ShapeKind::Sphere:
            return &out.emplace<btSphereShape>(s.radius);
        case ShapeKind::Capsule: {
            float cylinder = std::max(0.0f, s.height - 2 * s.radius);
            if (s.axis == 0) return &out.emplace<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return &out.emplace<btCapsuleShapeZ>(s.radius, cylinder);
            return &out.emplace<btCapsuleShape>(s.radius, cylinder);
        }
    }
    return nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), scene_(std::make_unique<BulletScene>()) {
    hook_ = world_.addHook(Phase::FixedStep, [this] { step(); });
}

PhysicsWorld::~PhysicsWorld() {
    world_.removeHook(hook_);
    // Colliders normally go before the services; any left behind lose their body.
    for (PhysicsBody* b : bodies_) scene_->world.removeCollisionObject(b);
    for (PhysicsBody& b : scene_->pool)
        if (b.collider) b.collider->body_ = nullptr;
}

bool PhysicsWorld::isCurrent(const ColliderKey& key) const {
    auto* c = static_cast<const Collider*>(Object::resolve(key.collider));
    return c && isCurrent(*c, key.epoch);
}

bool PhysicsWorld::isCurrent(const Collider& c, std::uint32_t epoch) const {
    return c.body_ && c.body_->slot >= 0 && c.body_->epoch == epoch;
}

void PhysicsWorld::add(Collider& c) {
    if (!c.body_) {
        if (scene_->free.empty()) {
            c.body_ = &scene_->pool.emplace_back();
        } else {
            c.body_ = scene_->free.back();
            scene_->free.pop_back();
            std::destroy_at(c.body_);
            std::construct_at(c.body_);
        }
        PhysicsBody& b = *c.body_;
        b.collider = &c;
        b.handle = c.handle();
        b.owner = &c.gameObject();
        b.serial = nextSerial_++;
        // Never put to sleep: only rigid bodies would wake it again.
        b.setActivationState(DISABLE_DEACTIVATION);
    }
    PhysicsBody& b = *c.body_;
    if (b.slot >= 0) return;
    ++b.epoch;
    ColliderVolume v = c.worldVolume();
    b.trigger = c.trigger();
    if (std::holds_alternative<std::monostate>(b.shape) || b.built != v.shape) {
        b.setCollisionShape(buildBulletShape(b.shape, v.shape));
        b.built = v.shape;
    }
    b.setWorldTransform(bulletPose(v));
    scene_->world.addCollisionObject(&b, b.trigger ? kTriggerGroup : kSolidGroup,
                                     b.trigger ? (kSolidGroup | kTriggerGroup) : kTriggerGroup);
    b.slot = static_cast<std::int32_t>(bodies_.size());
    bodies_.push_back(&b);
    // Without steps or queries (a long pause) the list would only grow; drop what has gone.
    if (joined_.size() > 256 + bodies_.size())
        std::erase_if(joined_, [this](const ColliderKey& k) { return !isCurrent(k); });
    joined_.push_back({b.serial, b.epoch, c.handle(), &c});
}

void PhysicsWorld::remove(Collider& c) {
    if (!c.body_ || c.body_->slot < 0) return;
    PhysicsBody& b = *c.body_;
    scene_->world.removeCollisionObject(&b);
    ++removals_;
    auto i = static_cast<std::size_t>(b.slot);
    bodies_[i] = bodies_.back();
    bodies_[i]->slot = static_cast<std::int32_t>(i);
    bodies_.pop_back();
    b.slot = -1;
}

void PhysicsWorld::release(Collider& c) {
    if (!c.body_) return;
    remove(c);
    c.body_->collider = nullptr;
    c.body_->owner = nullptr;
    c.body_->shape.emplace<std::monostate>();
    scene_->free.push_back(c.body_);
    c.body_ = nullptr;
}

void PhysicsWorld::rebuildShape(PhysicsBody& b, const ColliderShape& shape, bool trigger) {
    // Leaving and rejoining Bullet drops the pair cache entries that held the old shape;
    // the contacts themselves are ours and carry on.
    scene_->world.removeCollisionObject(&b);
    if (b.built != shape) {
        b.setCollisionShape(buildBulletShape(b.shape, shape));
        b.built = shape;
    }
    b.trigger = trigger;
    scene_->world.addCollisionObject(&b, trigger ? kTriggerGroup : kSolidGroup,
                                     trigger ? (kSolidGroup | kTriggerGroup) : kTriggerGroup);
}

void PhysicsWorld::sync(PhysicsBody& b) {
    ColliderVolume v = b.collider->worldVolume();
    bool trigger = b.collider->trigger();
    btTransform pose = bulletPose(v);
    if (b.built != v.shape || trigger != b.trigger) {
        b.setWorldTransform(pose);
        rebuildShape(b, v.shape, trigger);
        return;
    }
    if (pose == b.getWorldTransform()) return;
    b.setWorldTransform(pose);
    scene_->world.updateSingleAabb(&b);
}

void PhysicsWorld::syncCollider(Collider& c) {
    if (c.body_ && c.body_->slot >= 0) sync(*c.body_);
}

void PhysicsWorld::syncTransforms() {
    // The walk waits on memory: each body's own fields, then its Bullet pose, its collider
    // and its object's transform. Asking for the fields a few bodies ahead, and for the rest
    // once they are known, hides most of that wait.
    constexpr std::size_t kStage = 4;
    auto ask = [](const void* p, std::size_t bytes) {
        __builtin_prefetch(p);
        __builtin_prefetch(static_cast<const char*>(p) + bytes - 1);
    };
    const std::size_t n = bodies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kStage < n) __builtin_prefetch(&bodies_[i + 2 * kStage]->collider);
        if (i + kStage < n) {
            const PhysicsBody& b = *bodies_[i + kStage];
            ask(&b.getWorldTransform(), sizeof(btTransform));
            ask(b.collider, sizeof(Collider) + sizeof(glm::vec3));
            ask(&b.owner->transform(), sizeof(Transform));
        }
        sync(*bodies_[i]);
    }
    joined_.clear();
}

void PhysicsWorld::syncJoined() const {
    if (joined_.empty()) return;
    auto& self = const_cast<PhysicsWorld&>(*this);
    for (const ColliderKey& k : joined_)
        if (isCurrent(k)) self.sync(*static_cast<Collider*>(Object::resolve(k.collider))->body_);
    joined_.clear();
}

void PhysicsWorld::collectOverlaps(std::vector<ContactPair>& out) {
    btCollisionDispatcher& d = scene_->dispatcher;
    // Cached contact points would let a pair that just parted look overlapping for a
    // step; every pair is measured afresh.
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) d.getManifoldByIndexInternal(i)->clearManifold();
    scene_->world.computeOverlappingPairs();
    d.dispatchAllCollisionPairs(scene_->broadphase.getOverlappingPairCache(), scene_->world.getDispatchInfo(), &d);

    out.clear();
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        bool overlapping = false;
        for (int k = 0; k < m->getNumContacts() && !overlapping; ++k)
            overlapping = m->getContactPoint(k).getDistance() < -kOverlapSlop;
        if (!overlapping) continue;
        const PhysicsBody* x = bodyOf(m->getBody0());
        const PhysicsBody* y = bodyOf(m->getBody1());
        // Colliders of one object never touch each other. Such pairs are rare, so they are
        // dropped here rather than by a broadphase filter that every candidate pair would pay for.
        if (x->owner == y->owner) continue;
        if (x->serial > y->serial) std::swap(x, y);
        out.push_back({{x->serial, x->epoch, x->handle, x->collider}, {y->serial, y->epoch, y->handle, y->collider}});
    }
}

void PhysicsWorld::step() {
    if (stepping_) return;
    stepping_ = true;
    syncTransforms();
    collectOverlaps(overlaps_);
    events_.clear();
    tracker_.update(overlaps_, [this](const ColliderKey& k) { return isCurrent(k); }, events_);
    dispatch_.deliver(events_, *this);
    stepping_ = false;
}

}  // namespace engine
