// The packages' death hooks as wired for the level: a lion's death is a progress report, a
// combat-kit character's death is the game over.
#include "game/mission/package_hooks.h"

#include <gtest/gtest.h>

#include "engine/packages/creature_ai.h"
#include "engine/packages/health.h"
#include "game/mission/mission_test_fixture.h"

namespace game {
namespace {

class PackageHooks : public testing::MissionFixture {
protected:
    PackageHooks() { wirePackageHooks(); }
    // The hooks are class-wide: leave them as the next test expects to find them.
    ~PackageHooks() override {
        engine::CreatureAI::onDeath = nullptr;
        engine::Health::onDeath = nullptr;
    }

    engine::Health& creature(const std::string& name) {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        auto* h = o.AddComponent<engine::Health>();
        o.AddComponent<engine::CreatureAI>();
        o.SetActive(true);
        return *h;
    }

    engine::Health& character(bool leavesBody) {
        engine::SceneObject& o = world.CreateObject("Player");
        o.SetActive(false);
        auto* h = o.AddComponent<engine::Health>();
        h->leavesBody = leavesBody;
        o.SetActive(true);
        return *h;
    }
};

TEST_F(PackageHooks, LionsDeathIsOneReportAndNotTheGameOver) {
    MissionAI& ai = levelRoot({task("Hunt", 2)});
    frames();
    creature("Lion").TakeDamage(1000);
    EXPECT_EQ(ai.count, 1);
    EXPECT_FALSE(gm->isOver);
}

TEST_F(PackageHooks, OtherCreaturesDoNotCount) {
    MissionAI& ai = levelRoot({task("Hunt", 2)});
    frames();
    creature("lion").TakeDamage(1000);
    creature("Wolf").TakeDamage(1000);
    EXPECT_EQ(ai.count, 0);
}

TEST_F(PackageHooks, LionsDeathWithoutAMissionIsHarmless) {
    frames();
    creature("Lion").TakeDamage(1000);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PackageHooks, CharacterThatLeavesABodyEndsTheLevelWhenItDies) {
    frames();
    character(true).TakeDamage(1000);
    EXPECT_TRUE(gm->isOver);
    EXPECT_TRUE(gameOver->activeSelf());
}

TEST_F(PackageHooks, CharacterWithoutABodyDoesNotEndTheLevel) {
    frames();
    character(false).TakeDamage(1000);
    EXPECT_FALSE(gm->isOver);
}

}  // namespace
}  // namespace game
