// The scripted actions as a level designer writes them: every component by its scene name
// with its fields, bound to each other through action lists, and the defaults a component
// gets for the fields a scene leaves out.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/audio/wav_test_files.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/register_types.h"
#include "game/actions/invoke_fade_effect.h"
#include "game/actions/on_player_hit.h"
#include "game/actions/ponit.h"
#include "game/actions/register_types.h"

namespace game {
namespace {

// Loads one yard scene through the scene manager and follows a single chain of bound actions
// across it, then checks the components' reflected defaults without loading a scene. Fader's wait
// leads to Mover's Animate, and Mover's completion list switches on Hull's glow, changes Worker's
// gesture and moves Flag. Dock, Ship and Flag stand at different offsets, so a mix-up of local and
// world positions shows in the numbers. Mover leaves out time and delay, so the timing of the run
// also rests on their defaults.
constexpr const char* kYard = R"({ "objects": [
  { "name": "Canvas", "children": [
    { "name": "Hit", "components": [ { "type": "Image", "color": [1, 0, 0, 0] }, { "type": "OnPlayerHit" } ] } ] },
  { "name": "Dock", "position": [10, 0, 0], "children": [
    { "name": "M0", "position": [0, 1, 0] }, { "name": "M1", "position": [2, 1, 0] } ] },
  { "name": "Crate", "children": [ { "name": "Plate0" }, { "name": "Plate1", "position": [0, 0, 1] }, { "name": "Straw" } ] },
  { "name": "Ship", "position": [0, 0, 20] },
  { "name": "Mover", "components": [ { "type": "MoveToPos",
    "pos": ["/Dock/M0", "/Dock/M1"], "pickable": ["/Crate/Plate0", "/Crate/Plate1"], "delay_increment": 0.2,
    "parent_to_destory": "/Crate", "otherparent": "/Ship",
    "onAnimationComplete": [
      { "target": "/Hull", "component": "Effect", "op": "Glow" },
      { "target": "/Worker", "component": "GenericAnimatorController", "op": "SetState", "arg": "Victory" },
      { "target": "/Flag", "component": "SetTransform", "op": "SetPos", "arg": "/Dock/M1" } ] } ] },
  { "name": "Hull", "components": [ { "type": "Effect",
    "Glow_InPrefab": "/Hull/In", "Glow_OutPrefab": "/Hull/Out", "GlowPrefab": "/Hull/Glow" } ],
    "children": [ { "name": "In" }, { "name": "Out" }, { "name": "Glow" } ] },
  { "name": "Worker", "components": [
    { "type": "Animator", "parameters": ["Inspecting", "one_hand_wave", "two_hand_wave", "Clapping", "ButtonPush", "Victory"] },
    { "type": "GenericAnimatorController", "animationstate": "Clapping", "delay": 0 } ] },
  { "name": "Flag", "position": [0, 7, 0], "components": [ { "type": "SetTransform", "ignore_y": true } ] },
  { "name": "Lift", "components": [ { "type": "SetPositionRotation",
    "setPos": true, "setRot": false, "y_change": true, "time": 0.5, "target": "/Flag", "pos": "/Ship" } ] },
  { "name": "Fader", "components": [ { "type": "InvokeFadeEffect", "wait": 0.5,
    "OnInvoke": [ { "target": "/Mover", "component": "MoveToPos", "op": "Animate" } ] } ] },
  { "name": "Yard", "components": [ { "type": "AudioSource", "playOnAwake": false },
    { "type": "RandomSounds", "sounds": ["audio/a.wav", "audio/b.wav"] } ] },
  { "name": "Spot", "components": [ { "type": "Ponit", "Assigned": true } ] }
] })";

// Registers the types and writes the content folder before a test body runs. Loading is left to
// the test, so the defaults test needs no scene.
class ActionsScene : public ::testing::Test {
protected:
    engine::testing::ContentDir content;
    engine::World world;
    engine::LogCapture log;
    // Bound to a service of world, so it has to be declared after it: members are initialised in
    // declaration order.
    engine::SceneManager& scenes = world.service<engine::SceneManager>();

    ActionsScene() {
        engine::registerCoreTypes();
        engine::registerUiTypes();
        engine::registerAudioTypes();
        engine::registerAnimTypes();
        registerActionsTypes();
        // One silent clip of 0.2 s is written under both names, so each path in the sounds list
        // leads to a readable file.
        const auto wav = engine::testing::silentWav(0.2);
        for (const char* name : {"audio/a.wav", "audio/b.wav"}) content.write(name, std::string(wav.begin(), wav.end()));
        content.write("build.json", R"({"scenes": ["Yard"]})");
        content.write("scenes/Yard.json", kYard);
        scenes.setContent(content.root);
        world.service<engine::Settings>().contentDir = content.root.string();
    }

    void run(double seconds) {
        // Rounding keeps a product such as 0.1 * 60 at 6 frames even if it lands just below the
        // whole number.
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) world.frame(1.0 / 60);
    }
    engine::SceneObject* at(const char* path) { return world.Find(path); }
};

TEST_F(ActionsScene, LoadsByTheNamesLevelDesignersUseAndTheBoundActionsPlayOut) {
    ASSERT_TRUE(scenes.loadNow("Yard")) << ::testing::PrintToString(log.errors());
    ASSERT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
    // The scene file says true, so false here means the value was reset while the scene was
    // loading.
    EXPECT_FALSE(at("/Spot")->GetComponent<Ponit>()->Assigned);
    EXPECT_EQ(OnPlayerHit::instance.get(), at("/Canvas/Hit")->GetComponent<OnPlayerHit>());
    // No action has run yet; the first enable of Effect has already switched these off.
    for (const char* glow : {"/Hull/In", "/Hull/Out", "/Hull/Glow"}) EXPECT_FALSE(at(glow)->activeSelf()) << glow;

    // Worker's delay is 0, so its random start moment is 0 and six frames are more than enough.
    run(0.1);
    const auto& animator = *at("/Worker")->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator.GetBool("Clapping"));

    at("/Fader")->GetComponent<InvokeFadeEffect>()->DoThis();
    // MoveToPos takes its default time of 1 s, which with two increments of 0.2 s makes the 1.4.
    // The last 0.05 s is slack of three frames, 117 in all.
    run(0.5 + 1.4 + 0.05);   // the wait, then two plates 0.2 s apart and one increment more
    EXPECT_TRUE(log.contains("Done"));
    // The crate goes with its Straw, while the plates must have been moved under the ship first to
    // outlive it.
    EXPECT_EQ(at("/Crate"), nullptr);
    engine::SceneObject* plate = at("/Ship/Plate1");
    ASSERT_NE(plate, nullptr);
    // M1 is at x 2 inside Dock and at x 12 in the world. The plate ends with M1's local x under
    // its new parent, not the world one.
    EXPECT_FLOAT_EQ(plate->transform().localPosition().x, 2);
    EXPECT_TRUE(at("/Hull/Glow")->activeSelf());
    EXPECT_TRUE(animator.GetBool("Victory"));
    // Clapping was set by the delayed start; SetState has to clear it before Victory is set.
    EXPECT_FALSE(animator.GetBool("Clapping"));
    const glm::vec3 flag = at("/Flag")->transform().position();
    // Here the world position counts: Dock's 10 plus M1's 2. Height stays at Flag's own 7 instead
    // of M1's 1.
    EXPECT_FLOAT_EQ(flag.x, 12);
    EXPECT_FLOAT_EQ(flag.y, 7) << "ignore_y";

    run(6);
    const auto sounds = world.service<engine::Trace>().events("sound");
    ASSERT_FALSE(sounds.empty());
    // Two clips are listed, yet the test expects the first one in every traced sound.
    for (const auto& s : sounds) EXPECT_EQ(s["clip"], "audio/a.wav");
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

// Numbers are compared as floats; every field must be there and nothing else.
void expectDefaults(const std::string& type, const nlohmann::json& expected) {
    // Adds the type name to each failure below, since one test calls this for many types.
    SCOPED_TRACE(type);
    const engine::TypeInfo* info = engine::types().find(type);
    ASSERT_NE(info, nullptr);
    const nlohmann::json& actual = info->defaults();
    std::vector<std::string> names, expectedNames;
    for (auto& [k, v] : actual.items()) names.push_back(k);
    for (auto& [k, v] : expected.items()) expectedNames.push_back(k);
    // Json objects keep their keys sorted, so both lists come out in the same order however the
    // fields were declared or written.
    EXPECT_EQ(names, expectedNames);
    for (auto& [k, v] : expected.items()) {
        // A missing key has already failed the name comparison, and reading it from a const json
        // object would be undefined.
        if (!actual.contains(k)) continue;
        // A float default of 0.1f widened to double is not equal to the parsed 0.1, so exact json
        // comparison would fail on it.
        if (v.is_number()) EXPECT_FLOAT_EQ(actual[k].get<float>(), v.get<float>()) << k;
        else EXPECT_EQ(actual[k], v) << k;
    }
}

TEST_F(ActionsScene, FieldsLeftOutOfTheSceneTakeTheseDefaults) {
    using nlohmann::json;
    expectDefaults("MoveToPos", json::parse(R"({"pos": [], "pickable": [], "onAnimationComplete": [], "time": 1,
        "delay": 0, "delay_increment": 0.1, "parent_to_destory": null, "otherparent": null})"));
    expectDefaults("SetPositionRotation", json::parse(R"({"setPos": false, "setRot": false, "y_change": false,
        "time": 1, "target": null, "pos": null})"));
    expectDefaults("SetTransform", json::parse(R"({"ignore_y": false})"));
    expectDefaults("InvokeFadeEffect", json::parse(R"({"wait": 1, "OnInvoke": []})"));
    // An enum default appears as the name of its value, not as its number.
    expectDefaults("GenericAnimatorController", json::parse(R"({"animator": null, "delay": 2, "animationstate": "idle"})"));
    expectDefaults("RandomSounds", json::parse(R"({"sounds": []})"));
    expectDefaults("Effect", json::parse(R"({"Glow_InPrefab": null, "Glow_OutPrefab": null, "GlowPrefab": null})"));
    expectDefaults("OnPlayerHit", json::parse(R"({"damage": null})"));
    expectDefaults("Ponit", json::parse(R"({"Assigned": false})"));
}

}  // namespace
}  // namespace game
