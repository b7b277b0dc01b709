// The slow-motion hotkeys: which key sets which time scale, and which wins in one frame.
#include "game/mission/key_press_paused.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {
namespace {

// Keys that go down within one frame, and the time scale expected after it.
struct HotkeyCase {
    std::vector<std::string> pressed;
    double scaleAfter;   // starting from 0.5
};

class Hotkeys : public ::testing::TestWithParam<HotkeyCase> {};

TEST_P(Hotkeys, FirstKeyInOrderThatWentDownSetsTheScale) {
    engine::World world;
    engine::Input& input = world.service<engine::Input>();
    world.CreateObject("Keys").AddComponent<KeyPressPaused>();
    // None of the hotkeys sets 0.5, so an untouched scale can be told from a set one.
    world.setTimeScale(0.5);
    // All keys go down before the same frame, so the order of pressing does not matter: 0 then 7
    // gives scale 0, because the component asks for 7 first.
    for (const auto& key : GetParam().pressed) input.keyDown(key);
    world.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(world.timeScale(), GetParam().scaleAfter);
    world.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(world.timeScale(), GetParam().scaleAfter) << "a held key does not go down again";
}

INSTANTIATE_TEST_SUITE_P(KeyPressPaused, Hotkeys,
                         ::testing::Values(HotkeyCase{{"7"}, 0}, HotkeyCase{{"8"}, 0.05}, HotkeyCase{{"9"}, 0.3},
                                           HotkeyCase{{"0"}, 1}, HotkeyCase{{"0", "7"}, 0},
                                           HotkeyCase{{"9", "8"}, 0.05}, HotkeyCase{{"1"}, 0.5},
                                           HotkeyCase{{}, 0.5}),
                         [](const auto& info) {
                             // Joins the keys into names such as Keys_0_7; the case without keys
                             // gets a name of its own.
                             std::string name = "Keys";
                             for (const auto& k : info.param.pressed) name += "_" + k;
                             return info.param.pressed.empty() ? std::string("NoKey") : name;
                         });

TEST(KeyPressPausedTest, KeysAreSceneSettings) {
    engine::World world;
    engine::Input& input = world.service<engine::Input>();
    auto* keys = world.CreateObject("Keys").AddComponent<KeyPressPaused>();
    // Rebinding the field replaces the default key, so 0 no longer does anything and the scale
    // stays at 0.5 until F goes down.
    keys->motionFast = engine::KeyName{"F"};
    world.setTimeScale(0.5);
    input.keyDown("0");
    world.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(world.timeScale(), 0.5);
    input.keyDown("F");
    world.frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(world.timeScale(), 1);
}

}  // namespace
}  // namespace game
