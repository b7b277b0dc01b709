// The packages as level designers write them: created by name from a scene with their
// fields, their operations bound in action lists, and a clear error for a bad fire button.
#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/creature_ai.h"
#include "engine/packages/health.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_markers.h"
#include "engine/packages/packages_fixture.h"
#include "engine/packages/register_types.h"
#include "engine/packages/weapon.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// Loads small JSON scenes through SceneLoader and checks what comes out: component fields,
// references given as paths, the error for a bad fire button, and operations run from an action
// list. The constructor registers the core and package types first, because a scene names its
// components by type. Tests then look objects up by path in the fixture's world, through
// component<T>() where a component is expected.
class PackagesScene : public packages_testing::PackagesTest {
protected:
    // The fixture is built anew for each test, so both registrations repeat within one run and
    // have to tolerate that.
    PackagesScene() {
        registerCoreTypes();
        registerPackagesTypes();
    }

    LoadResult load(const std::string& json) {
        SceneLoader loader(world, "content");
        // The path given here is the prefix of the loader's error messages, which the bad-button
        // test compares. A malformed literal never reaches the loader: parse() throws first.
        return loader.loadJson(nlohmann::json::parse(json), "scenes/Test.json", world.activeScene(), nullptr, true);
    }

    template <class T>
    T& component(const char* path) {
        SceneObject* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->GetComponent<T>() : nullptr;
        // A reference must be returned, so a missing component can only be answered by throwing,
        // which GoogleTest reports as a failed test. The EXPECT above merely records the missing
        // object and carries on.
        if (!c) throw std::runtime_error(std::string("no component on ") + path);
        return *c;
    }
};

TEST_F(PackagesScene, ComponentsTakeTheirFieldsFromTheScene) {
    // Markers refers to /Cam, which is listed after it, so a reference has to resolve whatever the
    // order of the objects.
    LoadResult r = load(R"({"objects": [
      {"name": "Markers", "components": [{"type": "HudMarkers", "render": false, "camera": "/Cam"}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Crate", "components": [{"type": "HudMarker", "label": "Crate", "color": [1, 0.5, 0, 1]}]},
      {"name": "Truck", "components": [{"type": "CarController", "playerControl": true, "maxSpeed": 30,
                                        "turnRate": 90}]},
      {"name": "Player", "tag": "Player", "components": [{"type": "Health", "maxHealth": 200, "leavesBody": true}]},
      {"name": "Gun", "components": [{"type": "Weapon", "fireButton": "Space", "camera": "/Cam", "range": 50,
                                      "damage": 40, "zoomFieldsOfView": [50, 30, 15], "zoomLevel": 1}]},
      {"name": "Lion", "components": [{"type": "Health", "maxHealth": 60, "leavesBody": false},
                                      {"type": "CreatureAI", "target": "/Player", "speed": 4, "attackRange": 1.5,
                                       "attackInterval": 2, "attackDamage": 15, "corpseSeconds": 0}]}
    ]})");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // error list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto& markers = component<HudMarkers>("/Markers");
    EXPECT_FALSE(markers.render);
    EXPECT_EQ(markers.viewCamera(), &component<Camera>("/Cam"));
    EXPECT_EQ(HudMarkers::instance(), &markers);
    EXPECT_EQ(component<HudMarker>("/Crate").label, "Crate");
    EXPECT_EQ(component<HudMarker>("/Crate").color, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_TRUE(component<CarController>("/Truck").playerControl);
    EXPECT_EQ(component<CarController>("/Truck").turnRate, 90);
    // The scene gives only maxHealth; the current health starts out equal to it.
    EXPECT_EQ(component<Health>("/Player").health, 200);
    auto& gun = component<Weapon>("/Gun");
    EXPECT_EQ(gun.fireButton.key, "Space");
    EXPECT_EQ(gun.zoomFieldsOfView, (std::vector<float>{50, 30, 15}));
    auto& lion = component<CreatureAI>("/Lion");
    // The scene names an object, and the field receives that object's transform.
    EXPECT_EQ(lion.target.get(), &world.Find("/Player")->transform());
    EXPECT_EQ(lion.attackDamage, 15);

    // The zoom is applied in Weapon's Start, which needs a frame. Level 1 selects the second entry
    // of [50, 30, 15], and so 30 replaces the camera's own 60.
    frames(1);
    EXPECT_EQ(component<Camera>("/Cam").fieldOfView, 30) << "the weapon's zoom level at the start";
}

// json is raw JSON text spliced into the scene, so a key name carries its own quotes. pointer and
// key are the two members expected after reading.
struct ButtonFieldCase {
    const char* name;
    const char* json;
    int pointer;
    const char* key;
};

class FireButtonField : public PackagesScene, public ::testing::WithParamInterface<ButtonFieldCase> {};

TEST_P(FireButtonField, ReadsAPointerButtonAKeyOrNone) {
    const ButtonFieldCase& c = GetParam();
    LoadResult r = load(std::string(R"({"objects": [{"name": "Gun", "components": [{"type": "Weapon", )") +
                        R"("fireButton": )" + c.json + "}]}]}");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    const InputButton& b = component<Weapon>("/Gun").fireButton;
    // Both members are checked, because a key must leave pointer at -1 and a pointer button must
    // leave the key empty.
    EXPECT_EQ(b.pointer, c.pointer);
    EXPECT_EQ(b.key, c.key);
}

// An empty string and null are two spellings of the same value, a button that is never down.
INSTANTIATE_TEST_SUITE_P(Values, FireButtonField,
                         ::testing::Values(ButtonFieldCase{"Primary", "0", 0, ""},
                                           ButtonFieldCase{"Secondary", "1", 1, ""},
                                           ButtonFieldCase{"Key", "\"Return\"", -1, "Return"},
                                           ButtonFieldCase{"NoneByEmptyName", "\"\"", -1, ""},
                                           ButtonFieldCase{"NoneByNull", "null", -1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagesScene, ABadFireButtonIsASceneErrorNamingTheChoices) {
    const std::string expected =
        "scenes/Test.json: /objects/0/components/0/fireButton: expected pointer button 0 or 1, a key name";
    // One value for each way to be refused: a number other than 0 or 1, a string that is not a key
    // name, a type that is neither, and -1, which means no pointer button in memory but is not
    // accepted in a scene.
    for (const char* bad : {"2", "\"Mouse0\"", "true", "-1"}) {
        LoadResult r = load(std::string(R"({"objects": [{"name": "Gun", "components": [{"type": "Weapon", )") +
                            R"("fireButton": )" + bad + "}]}]}");
        ASSERT_FALSE(r.ok()) << bad;
        // rfind with position 0 tests for a prefix. The list of key names and the offending value
        // that follow are left out of the comparison.
        EXPECT_EQ(r.errors.front().rfind(expected, 0), 0u) << r.errors.front();
        EXPECT_EQ(world.Find("/Gun"), nullptr) << "nothing of a broken scene is loaded";
    }
}

TEST_F(PackagesScene, OperationsAreBoundFromActionLists) {
    // Enter only carries the action list. Its four entries cover a bool, no argument, an int and a
    // number, each aimed at a component on another object.
    LoadResult r = load(R"({"objects": [
      {"name": "Truck", "components": [{"type": "CarController"}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Markers", "components": [{"type": "HudMarkers"}]},
      {"name": "Gun", "components": [{"type": "Weapon", "zoomFieldsOfView": [40, 20], "camera": "/Cam"}]},
      {"name": "Lion", "components": [{"type": "Health", "maxHealth": 30}]},
      {"name": "Enter", "components": [{"type": "Health", "onDied": [
          {"target": "/Truck", "component": "CarController", "op": "SetPlayerControl", "arg": true},
          {"target": "/Markers", "component": "HudMarkers", "op": "ChangeCamera"},
          {"target": "/Gun", "component": "Weapon", "op": "SetZoomLevel", "arg": 1},
          {"target": "/Lion", "component": "Health", "op": "TakeDamage", "arg": 30}]}]}
    ]})");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // The list is run directly, so Enter does not have to die for its actions to happen.
    component<Health>("/Enter").onDied.Invoke();
    EXPECT_TRUE(component<CarController>("/Truck").playerControl);
    // The scene sets no camera on the layer, so this one was found by ChangeCamera through the
    // MainCamera tag.
    EXPECT_EQ(component<HudMarkers>("/Markers").camera.get(), &component<Camera>("/Cam"));
    // No frame has run since loading, so the second entry of [40, 20] was applied by the bound
    // operation and not by the weapon's Start.
    EXPECT_EQ(component<Camera>("/Cam").fieldOfView, 20);
    // Damage equal to the full health of 30 is enough to kill.
    EXPECT_TRUE(component<Health>("/Lion").isDead());
}

}  // namespace
}  // namespace engine
