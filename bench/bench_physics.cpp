// bench/bench_physics.cpp
// The physics layer beside Bullet driven directly, in the same binary and on the same scenes:
//  - one fixed step with 1k trigger volumes and 10k moving colliders (our layer: pose sync
//    from transforms, collision pass, contact tracking and callbacks; Bullet: the same
//    collision pass on poses set by hand, reading back the overlapping pairs);
//  - 100k ray casts against a level of 1k boxes.
// The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace {

constexpr float kZoneSize = 4;
constexpr float kMoverRadius = 0.5f;
constexpr float kStepTime = 0.05f;   // phase advance per step of the movers' wandering
// Both sides run the same steps of the same motion: a few untimed ones to form the pairs,
// then a fixed count, so neither is measured on an easier stretch of it.
constexpr int kWarmSteps = 5;
constexpr int kTimedSteps = 50;

// N movers and N/10 zones, the zones on a grid 8 m apart (40 x 25 for 10k movers, the
// ground growing with N so the crowding stays the same); movers scattered over the same
// ground, each wandering on its own small loop so contacts begin and end every step.
struct TriggerScene {
    std::vector<glm::vec3> zones, movers;
    std::vector<float> phases;

    explicit TriggerScene(int moverCount) {
        const int zoneCount = std::max(1, moverCount / 10);
        const int columns = std::max(1, static_cast<int>(std::lround(40 * std::sqrt(moverCount / 10000.0))));
        const int rows = (zoneCount + columns - 1) / columns;
        for (int i = 0; i < zoneCount; ++i) zones.push_back({8.0f * static_cast<float>(i % columns), 0, 8.0f * static_cast<float>(i / columns)});
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-4, 8.0f * static_cast<float>(columns) - 4),
            z(-4, 8.0f * static_cast<float>(rows) - 4), y(-1.5f, 1.5f), ph(0, 6.2832f);
        for (int i = 0; i < moverCount; ++i) {
            movers.push_back({x(rng), y(rng), z(rng)});
            phases.push_back(ph(rng));
        }
    }
    glm::vec3 moverAt(std::size_t i, float t) const {
        return movers[i] + glm::vec3(2 * std::sin(t + phases[i]), 0, 2 * std::cos(0.7f * t + phases[i]));
    }
};

const TriggerScene& triggerScene(std::int64_t movers) {
    static std::map<std::int64_t, TriggerScene> scenes;
    return scenes.try_emplace(movers, static_cast<int>(movers)).first->second;
}

// 1k to 100k movers: the same motion on both sides, fewer timed steps at 100k so a run stays
// short (a million movers would take minutes a step and is left out).
void triggerSizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
}

// What a game's zone component does with its callbacks, at the least.
class ZoneCounter final : public engine::Component {
public:
    long contacts = 0;

protected:
    void OnTriggerEnter(engine::Collider&) override { ++contacts; }
    void OnTriggerStay(engine::Collider&) override { ++contacts; }
    void OnTriggerExit(engine::Collider&) override { ++contacts; }
};

// Each side's step is a function of its own, so that callgrind can count its instructions
// (--toggle-collect).
[[gnu::noinline]] void ourStep(engine::World& world, const std::vector<engine::Transform*>& movers, const TriggerScene& s,
                               float t) {
    for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->setLocalPosition(s.moverAt(i, t));
    world.frame(world.fixedDeltaTime());   // exactly one fixed step
}

void BM_TriggerStep_Ours(benchmark::State& state) {
    const TriggerScene& s = triggerScene(state.range(0));
    engine::World world;
    // Everything built inactive, then switched on together, as a scene load does.
    std::vector<engine::SceneObject*> built;
    for (const glm::vec3& p : s.zones) {
        engine::SceneObject& o = world.CreateObject("zone");
        o.SetActive(false);
        o.transform().setPosition(p);
        auto* b = o.AddComponent<engine::BoxCollider>();
        b->size = glm::vec3(kZoneSize);
        b->isTrigger = true;
        o.AddComponent<ZoneCounter>();
        built.push_back(&o);
    }
    std::vector<engine::Transform*> movers;
    for (std::size_t i = 0; i < s.movers.size(); ++i) {
        engine::SceneObject& o = world.CreateObject("mover");
        o.SetActive(false);
        o.transform().setPosition(s.moverAt(i, 0));
        o.AddComponent<engine::SphereCollider>()->radius = kMoverRadius;
        built.push_back(&o);
        movers.push_back(&o.transform());
    }
    for (engine::SceneObject* o : built) o->SetActive(true);
    auto& physics = world.service<engine::PhysicsWorld>();
    float t = 0;
    for (int i = 0; i < kWarmSteps; ++i) ourStep(world, movers, s, t += kStepTime);
    for (auto _ : state) ourStep(world, movers, s, t += kStepTime);
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}
BENCHMARK(BM_TriggerStep_Ours)->Arg(1'000)->Arg(10'000)->Iterations(kTimedSteps)->Apply(triggerSizes);
BENCHMARK(BM_TriggerStep_Ours)->Arg(100'000)->Iterations(kTimedSteps / 10)->Apply(triggerSizes);

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    btCollisionObject& add(std::unique_ptr<btCollisionShape> shape, glm::vec3 at, int group, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
        o->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(o.get(), group, mask);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
        return *objects.back();
    }
};

using Overlaps = std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>>;

[[gnu::noinline]] void bulletStep(BulletWorld& b, const std::vector<btCollisionObject*>& movers, const TriggerScene& s,
                                  float t, Overlaps& overlaps) {
    for (std::size_t i = 0; i < movers.size(); ++i) {
        movers[i]->getWorldTransform().setOrigin(bt(s.moverAt(i, t)));
        b.world.updateSingleAabb(movers[i]);
    }
    btCollisionDispatcher& d = b.dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) d.getManifoldByIndexInternal(i)->clearManifold();
    b.world.computeOverlappingPairs();
    d.dispatchAllCollisionPairs(b.broadphase.getOverlappingPairCache(), b.world.getDispatchInfo(), &d);
    overlaps.clear();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() < 0) {
                overlaps.emplace_back(m->getBody0(), m->getBody1());
                break;
            }
    }
    benchmark::DoNotOptimize(overlaps.data());
}

void BM_TriggerStep_Peer(benchmark::State& state) {
    const TriggerScene& s = triggerScene(state.range(0));
    constexpr int kSolid = 1, kTrigger = 2;   // only pairs with a trigger are formed
    BulletWorld b;
    b.world.setForceUpdateAllAabbs(false);
    for (const glm::vec3& p : s.zones)
        b.add(std::make_unique<btBoxShape>(btVector3(kZoneSize / 2, kZoneSize / 2, kZoneSize / 2)), p, kTrigger,
              kSolid | kTrigger);
    std::vector<btCollisionObject*> movers;
    for (std::size_t i = 0; i < s.movers.size(); ++i)
        movers.push_back(&b.add(std::make_unique<btSphereShape>(kMoverRadius), s.moverAt(i, 0), kSolid, kTrigger));
    Overlaps overlaps;
    float t = 0;
    for (int i = 0; i < kWarmSteps; ++i) bulletStep(b, movers, s, t += kStepTime, overlaps);
    for (auto _ : state) bulletStep(b, movers, s, t += kStepTime, overlaps);
    state.counters["contacts"] = static_cast<double>(overlaps.size());
}
BENCHMARK(BM_TriggerStep_Peer)->Arg(1'000)->Arg(10'000)->Iterations(kTimedSteps)->Apply(triggerSizes);
BENCHMARK(BM_TriggerStep_Peer)->Arg(100'000)->Iterations(kTimedSteps / 10)->Apply(triggerSizes);

constexpr int kLevelBoxes = 1000;
constexpr int kRays = 100000;
constexpr float kRayLength = 100;

// A 200 x 200 m yard: a ground slab and 999 crates and walls standing on it; rays from
// head height in all directions, a little downwards.
struct RayScene {
    std::vector<glm::vec3> centers, sizes;
    std::vector<glm::vec3> origins, directions;

    RayScene() {
        centers.push_back({0, -0.5f, 0});
        sizes.push_back({200, 1, 200});
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> xz(-100, 100), edge(0.5f, 6), angle(0, 6.2832f);
        std::uniform_real_distribution<float> down(-0.4f, 0.05f), head(1, 3);
        for (int i = 1; i < kLevelBoxes; ++i) {
            glm::vec3 size(edge(rng), edge(rng), edge(rng));
            centers.push_back({xz(rng), size.y / 2, xz(rng)});
            sizes.push_back(size);
        }
        for (int i = 0; i < kRays; ++i) {
            float a = angle(rng);
            origins.push_back({xz(rng), head(rng), xz(rng)});
            directions.push_back(glm::normalize(glm::vec3(std::cos(a), down(rng), std::sin(a))));
        }
    }
};

const RayScene& rayScene() {
    static const RayScene s;
    return s;
}

void BM_Raycast100k_Ours(benchmark::State& state) {
    const RayScene& s = rayScene();
    engine::World world;
    for (std::size_t i = 0; i < s.centers.size(); ++i) {
        engine::SceneObject& o = world.CreateObject("box");
        o.SetActive(false);
        o.transform().setPosition(s.centers[i]);
        o.AddComponent<engine::BoxCollider>()->size = s.sizes[i];
        o.SetActive(true);
    }
    auto& physics = world.service<engine::PhysicsWorld>();
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (std::size_t i = 0; i < s.origins.size(); ++i)
            if (physics.Raycast(s.origins[i], s.directions[i], kRayLength)) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.origins.size()));
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Raycast100k_Ours)->Unit(benchmark::kMillisecond);

void BM_Raycast100k_Peer(benchmark::State& state) {
    const RayScene& s = rayScene();
    BulletWorld b;
    for (std::size_t i = 0; i < s.centers.size(); ++i)
        b.add(std::make_unique<btBoxShape>(bt(s.sizes[i] * 0.5f)), s.centers[i], btBroadphaseProxy::DefaultFilter,
              btBroadphaseProxy::AllFilter);
    long hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (std::size_t i = 0; i < s.origins.size(); ++i) {
            btVector3 from = bt(s.origins[i]), to = bt(s.origins[i] + s.directions[i] * kRayLength);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;   // as our layer asks
            b.world.rayTest(from, to, cb);
            if (cb.hasHit()) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.origins.size()));
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_Raycast100k_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"trigger step, our layer / Bullet directly", "BM_TriggerStep_Ours/10000", "BM_TriggerStep_Peer/10000"},
         {"100k ray casts, our layer / Bullet directly", "BM_Raycast100k_Ours", "BM_Raycast100k_Peer"}});
}
