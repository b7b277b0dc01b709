// The level bootstrap: which level root it activates, test mode, and what it does with a
// stored level that names no root.
#include "game/mission/level_manager.h"

#include <gtest/gtest.h>

#include "game/mission/mission_test_fixture.h"
#include "game/shell/preferences.h"

namespace game {
namespace {

// Checks which level root LevelManager switches on, using roots that tell themselves apart: the
// mission in root N shows "Level N" and needs N reports. bootstrap() builds the roots inactive and
// keeps them in roots, and active() reads their flags back in that order. The choice of level
// falls inside frames(), so a test sets the stored level or the test fields before that call.
class LevelManagerTest : public testing::MissionFixture {
protected:
    std::vector<engine::SceneObject*> roots;

    // A bootstrap over `levels` inactive level roots, each with a one-task mission.
    LevelManager& bootstrap(int levels) {
        // Inactive until Levels is filled, so that activation does not meet a half-built list.
        engine::SceneObject& o = world.CreateObject("LevelManager");
        o.SetActive(false);
        auto* lm = o.AddComponent<LevelManager>();
        for (int i = 1; i <= levels; ++i) {
            // The number serves as name, statement and report count, and false leaves the root for
            // the bootstrap to activate.
            MissionAI& ai = levelRoot({task("Level " + std::to_string(i), i)}, "Level" + std::to_string(i), false);
            roots.push_back(&ai.gameObject());
            lm->Levels.emplace_back(&ai.gameObject());
        }
        o.SetActive(true);
        return *lm;
    }

    std::vector<bool> active() const {
        std::vector<bool> out;
        for (auto* r : roots) out.push_back(r->activeSelf());
        return out;
    }
};

TEST_F(LevelManagerTest, ActivatesOnlyTheStoredLevelAndItsMissionStartsInTheSameFrame) {
    Preferences::Instance()->setLevel(2);
    LevelManager& lm = bootstrap(3);
    frames();
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(lm.curLevel, 2);
    EXPECT_EQ(statement->text, "Level 2");
    EXPECT_EQ(counter(), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(count("level 2"), 1);
    EXPECT_EQ(LevelManager::instance.get(), &lm);
}

TEST_F(LevelManagerTest, TestModeStartsTheTestLevelAndStoresIt) {
    LevelManager& lm = bootstrap(4);
    lm.testLevel = true;
    lm.testLevelNum = 3;
    frames();
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Preferences::Instance()->Level(), 3);
    EXPECT_EQ(count("level 3"), 1);
}

class BadStoredLevel : public LevelManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(BadStoredLevel, StartsLevelOneWithOneError) {
    // The parameter is the bad level itself, stored before the first frame reads it.
    Preferences::Instance()->setLevel(GetParam());
    LevelManager& lm = bootstrap(3);
    frames();
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(lm.curLevel, 1);
    EXPECT_EQ(Preferences::Instance()->Level(), 1) << "the repaired level is what Next and the unlock rule see";
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("level " + std::to_string(GetParam())), std::string::npos) << log.errors()[0];
    EXPECT_EQ(count("level 1"), 1);
}

// Three levels make 1..3 valid: 0 and -2 lie below, 4 is one past the end and 1000 far beyond.
INSTANTIATE_TEST_SUITE_P(LevelManager, BadStoredLevel, ::testing::Values(0, -2, 4, 1000),
                         [](const auto& info) {
                             // Test names cannot hold a minus sign, so -2 becomes LevelMinus2.
                             return info.param < 0 ? "LevelMinus" + std::to_string(-info.param)
                                                   : "Level" + std::to_string(info.param);
                         });

TEST_F(LevelManagerTest, EmptyLevelListActivatesNothingWithOneError) {
    bootstrap(0);
    // This root exists in the world but is not in Levels, so it must stay off.
    MissionAI& stray = levelRoot({task("Stray", 1)}, "Stray", false);
    frames();
    EXPECT_FALSE(stray.gameObject().activeSelf());
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(count("level 1"), 1);
}

}  // namespace
}  // namespace game
