// engine/packages/creature_ai.cpp
#include "engine/packages/creature_ai.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/packages/health.h"

namespace engine {
namespace {

// While no player is about (the player sits in a vehicle) the search runs this often, not
// every frame: it walks every object of the world.
constexpr double kLookupSeconds = 0.5;

// A creature that stopped on the edge of its range is in range: the last step lands it there
// only to within rounding (and a mover may leave it a hair short).
constexpr float kEdge = 1e-3f;

const char* stateName(CreatureAI::State s) {
    switch (s) {
        case CreatureAI::State::idle: return "idle";
        case CreatureAI::State::chasing: return "chasing";
        case CreatureAI::State::attacking: return "attacking";
        case CreatureAI::State::dead: return "dead";
    }
    return "idle";
}

}  // namespace

std::function<void(SceneObject&)> CreatureAI::onDeath;

void CreatureAI::reflect(Reflect<CreatureAI>& r) {
    r.field("target", &CreatureAI::target)
     .field("speed", &CreatureAI::speed)
     .field("attackRange", &CreatureAI::attackRange)
     .field("attackInterval", &CreatureAI::attackInterval)
     .field("attackDamage", &CreatureAI::attackDamage)
     .field("gravity", &CreatureAI::gravity)
     .field("corpseSeconds", &CreatureAI::corpseSeconds)
     .field("onAttack", &CreatureAI::onAttack);
}

void CreatureAI::Awake() {
    mover_.bind(gameObject());
    health_ = GetComponent<Health>();
    if (!health_) {
        log().error("CreatureAI on " + gameObject().path() +
                    ": needs a Health on the same object; without one it cannot die");
        return;
    }
    // Through a Ref, so a listener outliving this component does nothing.
    deathListener_ = health_->onDied.AddListener(*this, "die", [self = Ref<CreatureAI>(this)] {
        if (CreatureAI* c = self.get()) c->die();
    });
}

void CreatureAI::OnDestroy() {
    if (Health* h = health_.get()) h->onDied.RemoveListener(deathListener_);
}

Transform* CreatureAI::currentTarget() {
    if (target) return target->gameObject().activeInHierarchy() ? target.get() : nullptr;
    if (found_ && found_->gameObject().activeInHierarchy() && found_->gameObject().CompareTag("Player"))
        return found_.get();
    found_.reset();
    const double now = world().time();
    if (now < nextLookup_) return nullptr;
    nextLookup_ = now + kLookupSeconds;
    if (SceneObject* player = world().FindWithTag("Player")) found_ = &player->transform();
    return found_.get();
}

void CreatureAI::Update() {
    if (state_ == State::dead) return;
    if (health_ && health_->isDead()) {
        die();
        return;
    }
    // Paused: no step, no bite.
    const float dt = static_cast<float>(world().deltaTime());
    if (dt <= 0) return;
    Transform* t = currentTarget();
    glm::vec3 toTarget(0);
    if (t) {
        toTarget = t->position() - transform().position();
        toTarget.y = 0;
    }
    const float distance = glm::length(toTarget);
    Health* prey = t ? t->gameObject().GetComponentInParent<Health>() : nullptr;
    glm::vec3 step(0);
    if (!t || (prey && prey->isDead())) {
        state_ = State::idle;
    } else {
        if (distance > 1e-4f) transform().LookAt(transform().position() + toTarget);
        if (distance > attackRange + kEdge) {
            state_ = State::chasing;
            // Stops on the edge of its range rather than walking past it.
            step = toTarget / distance * std::min(speed * dt, distance - attackRange);
        } else {
            state_ = State::attacking;
            const double now = world().time();
            if (now >= nextAttack_) {
                nextAttack_ = now + attackInterval;
                onAttack.Invoke();
                if (prey) prey->TakeDamage(attackDamage);
            }
        }
    }
    mover_.move(transform(), step, gravity, dt);
}

void CreatureAI::die() {
    if (state_ == State::dead) return;
    state_ = State::dead;
    if (onDeath) World::guarded(this, "onDeath hook", [&] { onDeath(gameObject()); });
    if (corpseSeconds > 0) StartRoutine(removeCorpse());
    else gameObject().SetActive(false);
}

Routine CreatureAI::removeCorpse() {
    co_await Seconds(corpseSeconds);
    gameObject().SetActive(false);
}

void CreatureAI::dumpState(nlohmann::json& out) const { out["state"] = stateName(state_); }

}  // namespace engine
