// engine/packages/creature_ai.h
// A creature that hunts the player: it turns to face its target and walks towards it while
// farther than attackRange, and bites it every attackInterval seconds once in range. Its
// life is the Health on its own object: when that dies the creature stops, reports through
// the class-wide onDeath slot (the game counts it for the mission), lies for corpseSeconds
// and then its object is deactivated. Game time throughout: a paused game holds it.
#pragma once

#include <functional>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/packages/ground_mover.h"
#include "engine/reflect/action_list.h"
#include "engine/reflect/reflect.h"
#include "engine/script/routine.h"

namespace engine {

class Health;
class SceneObject;
class Transform;

class CreatureAI final : public Component {
public:
    enum class State { idle, chasing, attacking, dead };

    Ref<Transform> target;        // unset: the active object tagged "Player"
    float speed = 3;              // units per second
    float attackRange = 2;        // horizontal distance at which it stops and bites
    float attackInterval = 1.5f;  // seconds between bites
    float attackDamage = 10;
    float gravity = 20;           // units per second squared, with a CharacterController only
    ActionList onAttack;          // runs at every bite (a roar)
    float corpseSeconds = 3;      // the body lies this long before its object is deactivated; 0: at once

    // Called once when the creature dies, with its object.
    static std::function<void(SceneObject&)> onDeath;

    State state() const { return state_; }
    // The target this frame: `target` if set and active, else the object tagged "Player".
    Transform* currentTarget();

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<CreatureAI>& r);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void die();
    Routine removeCorpse();

    State state_ = State::idle;
    Ref<Health> health_;
    ListenerId deathListener_ = 0;
    Ref<Transform> found_;   // the tagged player, looked up while target is unset
    double nextLookup_ = 0;
    double nextAttack_ = -std::numeric_limits<double>::infinity();
    GroundMover mover_;
};

}  // namespace engine
