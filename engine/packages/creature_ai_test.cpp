// The creature: walks up to its target and bites it on an interval, in game time; when its
// Health dies it stops, reports once and its body goes after corpseSeconds.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/packages/creature_ai.h"
#include "engine/packages/health.h"
#include "engine/packages/packages_fixture.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;
using packages_testing::kFrame;

// A binary-exact frame time, so that bites due on the second come on a known frame.
constexpr double kTick = 1.0 / 64;

// Gives each test a player and a creature with round numbers: 3 units per second, range 2, 10
// damage every second. Both helpers add their components and set the fields before activate(),
// because Awake() looks up the Health and binds the mover at that point.
class Creature : public PackagesTest {
protected:
    // Set by player() and null until then, so only a test that has made a player may read it.
    Health* playerHealth = nullptr;

    SceneObject& player(glm::vec3 position, bool tagged = true) {
        SceneObject& o = object("Player", position);
        if (tagged) o.setTag("Player");
        playerHealth = o.AddComponent<Health>();
        activate(o);
        return o;
    }

    CreatureAI& creature(glm::vec3 position, Transform* target = nullptr, bool withController = false,
                         const std::string& name = "Lion") {
        SceneObject& o = object(name, position);
        if (withController) controller(o);
        // One TakeDamage(50) is therefore enough to kill the creature.
        o.AddComponent<Health>()->maxHealth = 50;
        auto* c = o.AddComponent<CreatureAI>();
        // Null leaves the target unset, and the creature falls back to searching for the tag
        // "Player".
        c->target = target;
        c->speed = 3;
        c->attackRange = 2;
        c->attackInterval = 1;
        c->attackDamage = 10;
        activate(o);
        return *c;
    }

    static Health& health(CreatureAI& c) { return *c.GetComponent<Health>(); }
};

// The creature has 8 of the 10 units to cover, which takes 8 / 3 = 2.67 s, so the 4 s run in all
// leave time to arrive and stand.
TEST_F(Creature, WalksTowardsItsTargetFacingItAndStopsAtAttackRange) {
    SceneObject& p = player({10, 0, 0});
    CreatureAI& lion = creature({0, 0, 0}, &p.transform());
    frames(1);
    EXPECT_NEAR(glm::dot(lion.transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-5f) << "turned to face the target";
    EXPECT_EQ(lion.state(), CreatureAI::State::chasing);
    // The frame already run counts towards the first second.
    run(1 - kFrame);
    EXPECT_NEAR(lion.transform().position().x, 3, 1e-3f) << "3 units in one second";
    run(3);
    EXPECT_NEAR(lion.transform().position().x, 8, 1e-4f) << "stops on the edge of its range";
    EXPECT_EQ(lion.state(), CreatureAI::State::attacking);
}

// At 1.5 units the player is within range 2 from the first frame, so only the interval decides
// when a bite lands.
TEST_F(Creature, BitesOnItsIntervalWhileInRange) {
    SceneObject& p = player({0, 0, 1.5f});
    CreatureAI& lion = creature({0, 0, 0}, &p.transform());
    int roars = 0;
    lion.onAttack.AddListener([&] { ++roars; });
    std::vector<double> bites;
    // The hook is shared by the whole Health class, so the handler also checks whose health was
    // hit.
    Health::onDamage = [&](Health& h, float amount) {
        EXPECT_EQ(&h, playerHealth);
        EXPECT_EQ(amount, 10);
        bites.push_back(world.time());
    };
    run(2.5, kTick);
    // The first bite needs no waiting, since nextAttack_ starts at minus infinity. Each later one
    // is due a full interval after the last, and the fourth, at 3 + kTick, falls outside the 2.5
    // s. Sums of 1/64 are exact in a double, so the times can be compared for equality.
    EXPECT_EQ(bites, (std::vector<double>{kTick, 1 + kTick, 2 + kTick}));
    EXPECT_EQ(roars, 3);
    EXPECT_EQ(playerHealth->health, 70);
}

TEST_F(Creature, BitesOnlyOnceItHasArrived) {
    SceneObject& p = player({0, 0, 5});
    CreatureAI& lion = creature({0, 0, 0}, &p.transform());
    run(0.75, kTick);
    EXPECT_EQ(playerHealth->health, 100) << "still walking: 3 units to go at 3 per second";
    // It arrives after 1 s and bites on the next frame. The following bite is due a second later,
    // past the 1.25 s run so far, so exactly one lands.
    run(0.5, kTick);
    EXPECT_EQ(lion.state(), CreatureAI::State::attacking);
    EXPECT_EQ(playerHealth->health, 90);
}

struct ArrivalCase {
    const char* name;
    float range;
    bool withController;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class CreatureArriving : public Creature, public ::testing::WithParamInterface<ArrivalCase> {};

// Ranges that floats do not hold exactly, across the ground or by a mover that slides: the
// creature stops on the edge and bites from there.
TEST_P(CreatureArriving, BitesFromTheEdgeOfItsRange) {
    const ArrivalCase& c = GetParam();
    if (c.withController) ground();
    SceneObject& p = player({0, 0, 13});
    // It starts 27 units away. The longest walk, to range 0.7, is 26.3 units or about 6.6 s at
    // speed 4, within the 8 s run. With a controller it starts half a unit up and drops onto the
    // ground.
    CreatureAI& lion = creature({0, c.withController ? 0.5f : 0, 40}, &p.transform(), c.withController);
    lion.attackRange = c.range;
    lion.speed = 4;
    run(8);
    EXPECT_EQ(lion.state(), CreatureAI::State::attacking);
    // Measured across the ground only, as Update() does when it drops the vertical part of the way
    // to the target.
    EXPECT_NEAR(glm::length(glm::vec2(lion.transform().position().x, lion.transform().position().z - 13)), c.range,
                2e-3f);
    // The state alone could say attacking without a bite; the lost health shows that one landed.
    EXPECT_LT(playerHealth->health, 100);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CreatureArriving,
                         ::testing::Values(ArrivalCase{"Whole", 2, false}, ArrivalCase{"Inexact", 1.8f, false},
                                           ArrivalCase{"InexactOnTheGround", 1.8f, true},
                                           ArrivalCase{"Short", 0.7f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Creature, APausedGameHoldsTheCreature) {
    SceneObject& p = player({0, 0, 10});
    CreatureAI& lion = creature({0, 0, 0}, &p.transform());
    frames(10);
    const glm::vec3 at = lion.transform().position();
    world.setTimeScale(0);
    frames(120);
    EXPECT_EQ(lion.transform().position(), at);
    // Now well within range and with no bite made yet, the creature would bite at once if Update()
    // did not return on a zero frame time.
    p.transform().setPosition({0, 0, 1});
    frames(120);
    EXPECT_EQ(playerHealth->health, 100);
}

// nextLookup_ starts at 0, so the first frame already searches. Had the first search waited its
// half second, the creature would have come only about 1.5 units instead of 3.
TEST_F(Creature, HuntsTheObjectTaggedPlayerWhenNoTargetIsSet) {
    player({0, 0, 10});
    CreatureAI& lion = creature({0, 0, 0});
    run(1);
    EXPECT_NEAR(lion.transform().position().z, 3, 0.06f);
}

TEST_F(Creature, StandsWhileThePlayerIsAwayOrDead) {
    SceneObject& p = player({0, 0, 10});
    CreatureAI& lion = creature({0, 0, 0});
    run(0.5);
    // An inactive player fails the check in currentTarget(), which forgets it and searches again
    // at most every half second.
    p.SetActive(false);   // the player got into a vehicle
    frames(1);
    const glm::vec3 at = lion.transform().position();
    run(1);
    EXPECT_EQ(lion.transform().position(), at);
    EXPECT_EQ(lion.state(), CreatureAI::State::idle);

    p.SetActive(true);
    // About 6.5 units remain to the edge of its range, 2.2 s of walking, plus up to 0.5 s until
    // the next search.
    run(4);
    EXPECT_EQ(lion.state(), CreatureAI::State::attacking) << "found again once back on foot";
    playerHealth->TakeDamage(1000);
    // The state is worked out in Update(), so the player's death shows only after a frame.
    frames(1);
    EXPECT_EQ(lion.state(), CreatureAI::State::idle) << "no biting a dead body";
}

TEST_F(Creature, ReportsItsDeathOnceThenItsBodyGoes) {
    std::vector<std::string> reported;
    CreatureAI::onDeath = [&](SceneObject& o) {
        reported.push_back(o.name());
        // die() calls the hook before it starts the corpse timer or deactivates the object.
        EXPECT_TRUE(o.activeSelf()) << "reported while the body is there";
    };
    SceneObject& p = player({0, 0, 10});
    CreatureAI& lion = creature({0, 0, 0}, &p.transform());
    lion.corpseSeconds = 2;
    run(0.5);
    health(lion).TakeDamage(50);
    // The second blow hits a creature that is already dead and must not bring a second report.
    health(lion).TakeDamage(50);
    // No frame has run since the blow: the onDied listener calls die() from within TakeDamage().
    EXPECT_EQ(reported, std::vector<std::string>{"Lion"});
    EXPECT_EQ(lion.state(), CreatureAI::State::dead);

    const glm::vec3 at = lion.transform().position();
    run(1.5);
    EXPECT_EQ(lion.transform().position(), at) << "a dead creature does not walk";
    EXPECT_TRUE(lion.gameObject().activeSelf());
    // 2.1 s after the death, just past the 2 s of corpseSeconds.
    run(0.6);
    EXPECT_FALSE(lion.gameObject().activeSelf());
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(Creature, WithoutCorpseTimeTheBodyGoesAtOnce) {
    int reported = 0;
    CreatureAI::onDeath = [&](SceneObject&) { ++reported; };
    CreatureAI& lion = creature({0, 0, 0});
    // die() reads the field when the creature dies, so setting it after activation still counts.
    // With 0 no routine is started and the object goes within the same call, without a frame.
    lion.corpseSeconds = 0;
    health(lion).TakeDamage(50);
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(lion.gameObject().activeSelf());
}

// The hook is one slot for the whole class, so the object passed in is what tells the creatures
// apart. The names come in the order of the deaths, not of creation.
TEST_F(Creature, EachCreatureReportsItsOwnObject) {
    std::vector<std::string> reported;
    CreatureAI::onDeath = [&](SceneObject& o) { reported.push_back(o.name()); };
    CreatureAI& lion = creature({0, 0, 0}, nullptr, false, "Lion");
    CreatureAI& hyena = creature({5, 0, 0}, nullptr, false, "Hyena");
    health(hyena).TakeDamage(100);
    health(lion).TakeDamage(100);
    EXPECT_EQ(reported, (std::vector<std::string>{"Hyena", "Lion"}));
}

TEST_F(Creature, WalksOnTheGroundWithACharacterControllerAndIsStoppedByWalls) {
    ground();
    box("Fence", {0, 1, 5}, {10, 2, 0.5f});   // face at z = 4.75
    SceneObject& p = player({0, 0, 10});
    CreatureAI& lion = creature({0, 0.5f, 0}, &p.transform(), true);
    run(4);
    const glm::vec3 at = lion.transform().position();
    EXPECT_NEAR(at.y, 0.02f, 5e-3f) << "fell onto the ground and stays on it";
    // The face of the fence less the capsule's radius of 0.5 and its skin of 0.02: 4.23. The
    // player is still 5.77 away, beyond range 2, hence chasing below.
    EXPECT_NEAR(at.z, 4.75f - 0.5f - 0.02f, 5e-3f);
    EXPECT_EQ(lion.state(), CreatureAI::State::chasing);
}

TEST_F(Creature, WithoutAHealthItSaysSoAndStillHunts) {
    // Must exist before activate(), since Awake() logs the error there.
    LogCapture log;
    SceneObject& p = player({0, 0, 10});
    // Built by hand because creature() adds a Health. Awake() binds the mover before it returns
    // early, which is why this creature can still walk.
    SceneObject& o = object("Lion");
    o.AddComponent<CreatureAI>()->target = &p.transform();
    activate(o);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "CreatureAI on /Lion: needs a Health on the same object; without one it cannot die");
    run(1);
    EXPECT_GT(o.transform().position().z, 1);
}

TEST_F(Creature, DumpShowsItsState) {
    CreatureAI& lion = creature({0, 0, 0});
    nlohmann::json j;
    lion.dumpState(j);
    EXPECT_EQ(j["state"], "idle");
    // die() sets the state during the blow, so the dump shows it without a frame in between.
    health(lion).TakeDamage(100);
    lion.dumpState(j);
    EXPECT_EQ(j["state"], "dead");
}

}  // namespace
}  // namespace engine
