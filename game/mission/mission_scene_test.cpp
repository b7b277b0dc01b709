// A gameplay scene written as a level designer writes it: the mission components by their
// scene names and fields, and a level played to its end through a trigger zone bound to
// the mission and a task bound to the level's end.
#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/log/log.h"
#include "engine/physics/register_types.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "game/mission/game_manager.h"
#include "game/mission/key_press_paused.h"
#include "game/mission/level_manager.h"
#include "game/mission/mission_ai.h"
#include "game/mission/on_trigger_and_collision.h"
#include "game/mission/register_types.h"
#include "game/mission/tutorial.h"
#include "game/shell/preferences.h"

namespace game {
namespace {

// Loads a whole gameplay scene from JSON and plays its second level to the end. The bootstrap
// picks Level2 from the stored level, the player's box entering Dock calls MissionDone on that
// level's mission, and the second report runs the task's onTaskComplete entry, LevelComplete with
// argument 2 on the GameManager. The links between these objects are scene paths and operation
// names in this text, so renaming an object here means changing the paths that point to it.
constexpr const char* kGameplay = R"({ "objects": [
  { "name": "Canvas", "children": [
    { "name": "GamePlay", "children": [
      { "name": "Counted", "components": [ { "type": "Text" } ] },
      { "name": "Needed", "components": [ { "type": "Text" } ] } ] },
    { "name": "Pause", "active": false },
    { "name": "GameOver", "active": false },
    { "name": "LevelComplete", "active": false, "children": [ { "name": "Next" } ] },
    { "name": "PleaseWait" },
    { "name": "Black", "components": [ { "type": "Image", "color": [0, 0, 0, 1] } ] },
    { "name": "Mission", "components": [
      { "type": "RectTransform", "anchoredPosition": [0, 500] }, { "type": "Image" }, { "type": "Button" } ],
      "children": [ { "name": "Text", "components": [ { "type": "Text" } ] } ] },
    { "name": "Enter", "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
  { "name": "GameManager", "components": [ { "type": "GameManager",
    "pnGamePlay": "/Canvas/GamePlay", "pnPause": "/Canvas/Pause", "pnGameOver": "/Canvas/GameOver",
    "pnLevelComplete": "/Canvas/LevelComplete", "nextButton": "/Canvas/LevelComplete/Next",
    "pnPleaseWait": "/Canvas/PleaseWait", "blackscreen": "/Canvas/Black", "pnMission": "/Canvas/Mission",
    "txtMission": "/Canvas/Mission/Text", "objective_text": "/Canvas/GamePlay/Counted",
    "total_objective_text": "/Canvas/GamePlay/Needed" } ] },
  { "name": "Bootstrap", "components": [ { "type": "LevelManager", "Levels": ["/Level1", "/Level2"] } ] },
  { "name": "Level1", "active": false, "components": [ { "type": "MissionAI",
    "objective": [ { "Statement": "Wrong level", "count": 1 } ] } ] },
  { "name": "Level2", "active": false, "components": [ { "type": "MissionAI",
      "objective": [ { "Statement": "Deliver two plates", "count": 2, "onTaskComplete": [
        { "target": "/GameManager", "component": "GameManager", "op": "LevelComplete", "arg": 2 } ] } ] } ],
    "children": [ { "name": "Dock", "components": [
      { "type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true },
      { "type": "OnTriggerAndCollision", "useTag": true, "onTrigger": "OnEnter",
        "On_Trigger": [ { "target": "/Level2", "component": "MissionAI", "op": "MissionDone" } ] } ] } ] },
  { "name": "Player", "tag": "Player", "position": [10, 0, 0], "components": [ { "type": "BoxCollider" } ] },
  { "name": "Keys", "components": [ { "type": "KeyPressPaused", "motionFast": "F" } ] },
  { "name": "Tutorial", "components": [ { "type": "Tutorial", "JoyStickHand": "/Canvas/Mission",
    "Enter": "/Canvas/Enter", "Exit": "/Canvas/Enter", "btnzoom": "/Canvas/Enter", "delta": 50 } ] },
  { "name": "CrateZone", "components": [ { "type": "LoadingObjects", "objectName": "Crate" } ] }
] })";

// Writes the scene and a build list into a content directory and points the scene manager at it;
// each test then calls loadNow itself, so that it can store preferences first.
class MissionScene : public ::testing::Test {
protected:
    engine::testing::ContentDir content;
    engine::World world;
    engine::LogCapture log;
    engine::SceneManager& scenes = world.service<engine::SceneManager>();

    MissionScene() {
        // The component types are registered before any load, because the scene refers to them by
        // name.
        engine::registerCoreTypes();
        engine::registerUiTypes();
        engine::registerPhysicsTypes();
        registerMissionTypes();
        content.write("build.json", R"({"scenes": ["Gameplay"]})");
        content.write("scenes/Gameplay.json", kGameplay);
        scenes.setContent(content.root);
    }

    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under a whole number
        // does not lose one. 0.1 s gives 6 frames and 1.1 s gives 66.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.frame(1.0 / 60);
    }
    // Dereferences the result at once, so the path must exist in the scene.
    engine::SceneObject& at(const char* path) { return *world.Find(path); }
    std::string text(const char* path) { return at(path).GetComponent<engine::Text>()->text; }
};

TEST_F(MissionScene, LoadsByTheNamesLevelDesignersUse) {
    ASSERT_TRUE(scenes.loadNow("Gameplay")) << ::testing::PrintToString(log.errors());
    // Loading can succeed and still log errors, so the log is checked separately.
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
    auto* zone = at("/Level2/Dock").GetComponent<OnTriggerAndCollision>();
    EXPECT_TRUE(zone->useTag);
    // The scene does not set this field or otherTag, so both checks pin the component's defaults.
    EXPECT_TRUE(zone->disble_collider);
    EXPECT_EQ(zone->otherTag, "Player");
    EXPECT_EQ(at("/Keys").GetComponent<KeyPressPaused>()->motionFast.name, "F");
    // Also a default: the scene sets motionFast and no other key.
    EXPECT_EQ(at("/Keys").GetComponent<KeyPressPaused>()->motionSlow0.name, "7");
    EXPECT_EQ(at("/Bootstrap").GetComponent<LevelManager>()->levelCount(), 2);
    EXPECT_FLOAT_EQ(at("/Tutorial").GetComponent<Tutorial>()->delta, 50);
}

TEST_F(MissionScene, StoredLevelIsPlayedToItsEndThroughTheZoneAndTheTasksActions) {
    // Stored before the load, since the bootstrap chooses the level in the first frames.
    Preferences::Instance()->setLevel(2);
    Preferences::Instance()->setLevelUnlock(2);
    ASSERT_TRUE(scenes.loadNow("Gameplay"));
    run(0.1);
    // Level1 carries the statement "Wrong level", so starting it by mistake would also show in the
    // text below.
    EXPECT_FALSE(at("/Level1").activeSelf());
    EXPECT_EQ(text("/Canvas/Mission/Text"), "Deliver two plates");
    EXPECT_EQ(text("/Canvas/GamePlay/Needed"), "2");

    engine::SceneObject& player = at("/Player");
    // Dock's trigger is 2 units wide and its position is left out, so the player moves from x = 10
    // into its middle.
    player.transform().setPosition({0, 0, 0});
    run(0.1);
    EXPECT_EQ(text("/Canvas/GamePlay/Counted"), "1");
    // MissionDone calls TutorialComplete after counting, so the stored value is there after the
    // first report.
    EXPECT_EQ(world.service<engine::Prefs>().store().getInt("Tutorial"), 1) << "the first counted report ends it";

    // The zone is set to OnEnter, so the player has to leave and come back for a second report.
    player.transform().setPosition({10, 0, 0});
    run(1.1);
    player.transform().setPosition({0, 0, 0});
    run(0.1);
    EXPECT_EQ(text("/Canvas/GamePlay/Counted"), "2");
    EXPECT_FALSE(at("/Canvas/LevelComplete").activeSelf()) << "LevelComplete(2) waits two seconds";
    // LevelComplete was called as the second report landed, during the 0.1 s run above, so two
    // more seconds carry it past its delay. The mission's own 3 s pause does not hold it up,
    // because completion actions run before that pause.
    run(2);
    EXPECT_TRUE(at("/Canvas/LevelComplete").activeSelf());
    EXPECT_FALSE(at("/Canvas/GamePlay").activeSelf());
    EXPECT_FALSE(at("/Canvas/LevelComplete/Next").activeSelf()) << "level 2 of 2 is the last";
    // Finishing the last level leaves the unlocked level at 2, with no step to a third.
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), 2);
    EXPECT_TRUE(log.contains("level 2"));
    EXPECT_TRUE(log.contains("Level Complete"));
}

}  // namespace
}  // namespace game
