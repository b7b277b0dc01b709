// DontDestroyOnLoad and StayAwake: the first object of each survives scene loads, later
// ones destroy themselves (copies and different objects alike), and the screen never sleeps.
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "game/shell/dont_destroy_on_load.h"
#include "game/shell/shell_test_fixture.h"
#include "game/shell/stay_awake.h"

namespace game {
namespace {

class KeepAcrossLoads : public testing::ShellTest {
protected:
    // Music and Radio differ in name but share a component, which lets the tests tell a copy from
    // a different object. Stage carries neither keeper, so it shows whether the scene itself was
    // replaced.
    void SetUp() override {
        writeScene("First", {{"objects",
                              {testing::object("Music", {{{"type", "DontDestroyOnLoad"}}}),
                               testing::object("Awake", {{{"type", "StayAwake"}}}), testing::object("Stage")}}});
        writeScene("Second", {{"objects",
                               {testing::object("Radio", {{{"type", "DontDestroyOnLoad"}}}),
                                testing::object("Awake", {{{"type", "StayAwake"}}})}}});
    }
    void load(const std::string& name) {
        ASSERT_TRUE(scenes().LoadScene(name));
        frames(2);
    }
    // Looks through the whole world by name, so a kept object and a copy that failed to destroy
    // itself would both be counted.
    int objectsNamed(const std::string& name) const {
        int n = 0;
        world.forEachObject([&](engine::SceneObject& o) { n += o.name() == name; });
        return n;
    }
};

TEST_F(KeepAcrossLoads, FirstObjectSurvivesAndItsCopyInTheReloadedSceneDestroysItself) {
    enter("First");
    // Held as a Ref so that it can be tested after the reload: a count of one alone would also
    // pass if the copy had taken the original's place.
    engine::Ref<engine::SceneObject> music = &find("/Music");
    EXPECT_TRUE(music->keptAcrossLoads());
    EXPECT_TRUE(DontDestroyOnLoad::created);
    load("First");
    EXPECT_TRUE(music);
    EXPECT_EQ(objectsNamed("Music"), 1);
    EXPECT_EQ(world.Find("Stage")->scene(), &world.activeScene());   // the rest did reload
    // Two lines, because the copy logs its name before it destroys itself.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Dont destroy : Music", "Dont destroy : Music"}));
}

TEST_F(KeepAcrossLoads, DifferentObjectInALaterSceneDestroysItselfToo) {
    enter("First");
    load("Second");
    EXPECT_EQ(objectsNamed("Radio"), 0);
    EXPECT_EQ(objectsNamed("Music"), 1);
    EXPECT_TRUE(log.contains("Dont destroy : Radio"));
}

TEST_F(KeepAcrossLoads, StayAwakeCopyIsDestroyedAndTheScreenStillNeverSleeps) {
    enter("First");
    engine::Ref<engine::SceneObject> first = &find("/Awake");
    EXPECT_EQ(device().sleepTimeout(), engine::SleepTimeout::neverSleep);
    // Only a StayAwake that runs after this point can bring the setting back, so the last check
    // proves the copy acted before it went.
    device().setSleepTimeout(engine::SleepTimeout::systemSetting);   // as if something had reset it
    load("Second");
    EXPECT_TRUE(first);
    EXPECT_EQ(objectsNamed("Awake"), 1);
    EXPECT_EQ(device().sleepTimeout(), engine::SleepTimeout::neverSleep);   // the copy set it again
}

// Each class has its own flag. With only StayAwake run so far, Radio is the first
// DontDestroyOnLoad object and is kept, unlike in the test where Music came before it.
TEST_F(KeepAcrossLoads, FlagsAreSeparate) {
    writeScene("OnlyAwake", {{"objects", {testing::object("Awake", {{{"type", "StayAwake"}}})}}});
    enter("OnlyAwake");
    EXPECT_TRUE(StayAwake::created);
    EXPECT_FALSE(DontDestroyOnLoad::created);
    load("Second");
    EXPECT_EQ(objectsNamed("Radio"), 1);   // the first of its kind, so it stays
    EXPECT_TRUE(find("Radio").keptAcrossLoads());
}

}  // namespace
}  // namespace game
