// Damage and death: the hit hook for every hit on a living character, the death hook and
// the object's own death list exactly once, and what stays of the body.
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/packages/health.h"
#include "engine/packages/packages_fixture.h"

namespace engine {
namespace {

using packages_testing::PackagesTest;

class Damage : public PackagesTest {
protected:
    // The fields are set before activate(), since Awake works out the starting health from them
    // and the returned reference already shows its result.
    Health& character(float maxHealth = 100, float health = 0, bool leavesBody = true) {
        SceneObject& o = object("Player");
        auto* h = o.AddComponent<Health>();
        h->maxHealth = maxHealth;
        h->health = health;
        h->leavesBody = leavesBody;
        activate(o);
        return *h;
    }
};

TEST_F(Damage, EveryHitOnALivingCharacterCallsTheHitHookAndDeathComesOnce) {
    std::vector<std::pair<float, float>> hits;   // amount, health after
    std::vector<Health*> deaths;
    // Storing h.health from inside the hook shows that it is lowered first: 100 - 30 = 70, 70 - 50
    // = 20, then 0. The amount stays the one asked for, so the last hit records 40 although only
    // 20 was left.
    Health::onDamage = [&](Health& h, float amount) { hits.emplace_back(amount, h.health); };
    Health::onDeath = [&](Health& h) { deaths.push_back(&h); };
    Health& h = character(100);
    int listed = 0, cries = 0;
    h.onDied.AddListener([&] { ++listed; });
    h.onDamaged.AddListener([&] { ++cries; });

    h.TakeDamage(30);
    h.TakeDamage(50);
    EXPECT_FALSE(h.isDead());
    EXPECT_TRUE(deaths.empty());
    h.TakeDamage(40);   // the killing blow: 20 left, health stops at 0
    // Both hits meet the dead_ check at the top of TakeDamage, so hits, cries and deaths keep
    // their counts.
    h.TakeDamage(10);
    h.TakeDamage(10);

    EXPECT_EQ(hits, (std::vector<std::pair<float, float>>{{30, 70}, {50, 20}, {40, 0}}));
    EXPECT_EQ(deaths, std::vector<Health*>{&h});
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(cries, 3) << "every hit while alive, the killing one too";
    EXPECT_TRUE(h.isDead());
    EXPECT_EQ(h.health, 0);
}

TEST_F(Damage, NothingButAPositiveAmountHurts) {
    int hits = 0;
    Health::onDamage = [&](Health&, float) { ++hits; };
    Health& h = character(100);
    // NaN compares false with everything, so it is the form `!(amount > 0)` that rejects it; a
    // test for `amount <= 0` would let it through and spoil health.
    for (float amount : {0.0f, -20.0f, std::nanf("")}) h.TakeDamage(amount);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(h.health, 100);
}

struct StartCase {
    const char* name;
    float maxHealth, health, startsAt;
};

// Inherits Damage for its character() helper and adds the table of cases.
class StartingHealth : public Damage, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingHealth, StartsFullUnlessSetWounded) {
    const StartCase& c = GetParam();
    EXPECT_EQ(character(c.maxHealth, c.health).health, c.startsAt);
}

// Awake takes 0 as unset and gives 80, keeps 30 because min(30, 80) is 30, and cuts 500 down to
// 80. The lambda turns each name into the test's suffix, so names must be unique and hold only
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Values, StartingHealth,
                         ::testing::Values(StartCase{"Unset", 80, 0, 80},
                                           StartCase{"Wounded", 80, 30, 30},
                                           StartCase{"AboveMaximum", 80, 500, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Damage, DeathHookSeesWhetherTheCharacterLeavesABody) {
    std::vector<bool> seen;
    Health::onDeath = [&](Health& h) {
        seen.push_back(h.leavesBody);
        EXPECT_TRUE(h.gameObject().activeSelf()) << "the hook runs before the body goes";
    };
    Health& player = character(10, 0, true);
    Health& ghost = character(10, 0, false);
    player.TakeDamage(10);
    // die() calls the hook first and deactivates the object last, which is why the hook still
    // finds the ghost active.
    ghost.TakeDamage(10);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(player.gameObject().activeSelf()) << "the body stays";
    EXPECT_FALSE(ghost.gameObject().activeSelf());
}

TEST_F(Damage, DeathHookRunsBeforeTheDeathList) {
    std::vector<std::string> order;
    Health::onDeath = [&](Health&) { order.push_back("hook"); };
    Health& h = character(10);
    h.onDied.AddListener([&] { order.push_back("list"); });
    h.TakeDamage(10);
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "list"}));
}

// The hook's exception is caught and logged by World::guarded, so TakeDamage goes on to die(); the
// single logged error must carry the exception's text.
TEST_F(Damage, AFailingHitHookStillLetsTheCharacterDie) {
    LogCapture log;
    int deaths = 0;
    Health::onDamage = [](Health&, float) { throw std::runtime_error("flash image missing"); };
    Health::onDeath = [&](Health&) { ++deaths; };
    Health& h = character(10);
    h.TakeDamage(10);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("flash image missing"), std::string::npos);
}

TEST_F(Damage, AHookThatHitsAgainCannotKillTwice) {
    int deaths = 0;
    Health::onDeath = [&](Health&) { ++deaths; };
    // The hit of 50 leaves 50, and the hook's nested 60 brings health to 0 and runs die(). The
    // hook's next call stops at dead_. Back in the outer call, its local `killed` is still false,
    // so die() is not run again.
    Health::onDamage = [](Health& h, float) { h.TakeDamage(60); };   // splash damage on every hit
    Health& h = character(100);
    h.TakeDamage(50);
    EXPECT_TRUE(h.isDead());
    EXPECT_EQ(deaths, 1);
}

TEST_F(Damage, DumpTellsWhetherDead) {
    Health& h = character(10);
    nlohmann::json j;
    h.dumpState(j);
    EXPECT_EQ(j["isDead"], false);
    h.TakeDamage(10);
    // Writes the same key into the same object, replacing the earlier false.
    h.dumpState(j);
    EXPECT_EQ(j["isDead"], true);
}

}  // namespace
}  // namespace engine
