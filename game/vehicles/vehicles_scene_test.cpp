// The vehicle components as a level designer writes them: created by their scene names
// with their documented defaults, fields read from a scene file, the enter button tapped
// and the dial turned through bindings made in the file.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/log/log.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/register_types.h"
#include "engine/packages/weapon.h"
#include "engine/physics/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register_types.h"
#include "engine/ui/slider.h"
#include "game/vehicles/bullets_script.h"
#include "game/vehicles/circular_slider.h"
#include "game/vehicles/enter_exit_vehicle.h"
#include "game/vehicles/register_types.h"
#include "game/vehicles/ship_building_crane.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

// Checks the components from outside, first as registry entries and then in a running scene. The
// first test looks each type up by name and compares its written defaults without building a
// world. The second has its fixture register the types, write the dock scene to a content folder
// and point the scene manager at it, then loads the scene and drives it with clicks, a pointer
// press and an input axis. Results are read back from the objects by path, so a reparented object
// is looked up where it should have landed.
TEST(VehiclesTypes, ScenesCreateThemByNameWithTheirDefaults) {
    registerVehiclesTypes();
    struct Case {
        const char* type;
        nlohmann::json defaults;   // a subset of the written defaults
    };
    // In nlohmann's brace syntax a list made up only of pairs that begin with a string becomes an
    // object, which is how these rows read as field and value, while the number triples stay
    // arrays. The empty list is spelled json::array() because empty braces do not make an array.
    const Case cases[] = {
        {"ShipBuildingCrane", {{"speed", 0.0}, {"body1_axis", ""}, {"rope_min", {0.0, 0.0, 0.0}}, {"body1", nullptr}}},
        {"EnterExitVehicle", {{"btnEnter", nullptr}, {"FPS_Camera", nullptr}, {"oldparent", nullptr}}},
        {"PlayerFollower",
         {{"maxForwardSpeed", 6.0}, {"gravity", 20.0}, {"followRange", 20}, {"isNear", false}, {"moveDirection", {0.0, 0.0, 0.0}}}},
        {"PositionMapper", {{"target", nullptr}, {"follower", nullptr}}},
        {"AlignAI", {{"fwd", {0.0, 0.0, 0.0}}}},
        {"WheelMover", {{"turnSpeed", 10.0}, {"X", false}, {"Y", false}, {"Z", false}, {"direction", 1.0}}},
        {"CameraRotate", {{"zoom", 22}, {"normal", 40}, {"smooth", 5.0}, {"isZoomed", false}, {"rotationVelocity", {0.0, 0.0}}}},
        {"CircularSlider", {{"nob", nullptr}, {"gun", nullptr}}},
        {"BulletsScript", {{"bullets", 0}, {"used", 0}, {"bullets_images", nlohmann::json::array()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const engine::TypeInfo* t = engine::types().find(c.type);
        // Fatal because the next lines read through the pointer. It leaves the whole test, so the
        // types after a missing one go unchecked.
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->isComponent);
        // at() throws for an absent field, so a renamed field fails as an exception and not as a
        // mismatch.
        for (auto& [field, value] : c.defaults.items()) EXPECT_EQ(t->defaults().at(field), value) << field;
    }
    EXPECT_EQ(engine::types().find("CameraRotate")->field("pivot"), nullptr) << "internal, not a setting";
}

// The wiring under test lives in this data. The slider calls onValueChange on /Dial and passes its
// own path, and the truck and the crane name their parts by path. TruckCamera, Exit and
// DrivingControls start inactive, which is the on-foot state. The limits of body1 and body2 have y
// 0 at both ends, leaving x and z free from -10 to 10, while the rope has room only in y, from 1
// to 8.
constexpr const char* kDock = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Enter", "components": [ { "type": "RectTransform", "anchoredPosition": [-300, 0] },
                                       { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Exit", "active": false, "components": [ { "type": "RectTransform", "anchoredPosition": [300, 0] },
                                                     { "type": "Image" }, { "type": "Button" } ] },
    { "name": "FpsControls" },
    { "name": "DrivingControls", "active": false },
    { "name": "Zoom", "components": [
      { "type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 40] }, { "type": "Image" },
      { "type": "Slider", "maxValue": 170, "onValueChanged": [
        { "target": "/Dial", "component": "CircularSlider", "op": "onValueChange", "arg": "/Canvas/Zoom" } ] } ],
      "children": [ { "name": "Knob", "components": [ { "type": "RectTransform" } ] } ] },
    { "name": "Bullet0" }, { "name": "Bullet1" } ] },
  { "name": "Player", "position": [0, 0, -4], "children": [
    { "name": "FPSCamera", "tag": "MainCamera", "components": [ { "type": "Camera" } ], "children": [
      { "name": "Rifle", "components": [ { "type": "Weapon", "zoomFieldsOfView": [60, 40, 25, 15], "fireInterval": 0 } ] } ] },
    { "name": "Body" }, { "name": "Effects" } ] },
  { "name": "Truck", "position": [3, 0, 0], "components": [
    { "type": "CarController" },
    { "type": "EnterExitVehicle", "btnEnter": "/Canvas/Enter", "btnExit": "/Canvas/Exit",
      "fps_controls": "/Canvas/FpsControls", "driving_controls": "/Canvas/DrivingControls",
      "vehicle_camera": "/Truck/TruckCamera", "FPS_Camera": "/Player/FPSCamera",
      "FPS_Weapons": "/Player/FPSCamera/Rifle", "FPS_Player": "/Player/Body", "FPS_Effects": "/Player/Effects" } ],
    "children": [ { "name": "TruckCamera", "active": false, "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
                  { "name": "Wheel", "components": [ { "type": "WheelMover", "Z": true, "turnSpeed": 5 } ] } ] },
  { "name": "HudMarkers", "components": [ { "type": "HudMarkers" } ] },
  { "name": "Dial", "components": [ { "type": "CircularSlider", "nob": "/Canvas/Zoom/Knob" } ] },
  { "name": "Bullets", "components": [ { "type": "BulletsScript", "bullets": 2,
    "bullets_images": ["/Canvas/Bullet0", "/Canvas/Bullet1"] } ] },
  { "name": "Crane", "components": [ { "type": "ShipBuildingCrane", "body1": "/Crane/Body1",
    "body2": "/Crane/Body1/Body2", "rope": "/Crane/Body1/Body2/Rope", "cam": "/Crane/Camera",
    "followpoint": "/Crane/Body1/Body2/Rope/Point", "follower": "/Load",
    "body1_min": [-10, 0, -10], "body1_max": [10, 0, 10], "body2_min": [-10, 0, -10], "body2_max": [10, 0, 10],
    "rope_min": [1, 1, 1], "rope_max": [1, 8, 1], "rope_direction": [0, 1, 0], "speed": 4,
    "body1_axis": "Vertical", "body2_axis": "Horizontal", "rope_axis": "Rope" } ],
    "children": [ { "name": "Camera" }, { "name": "Body1", "children": [ { "name": "Body2", "children": [
      { "name": "Rope", "children": [ { "name": "Point", "position": [0, -1, 0] } ] } ] } ] } ] },
  { "name": "Load" }
] })";

class VehiclesScene : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last, after the world that loads from it.
    engine::testing::ContentDir content;
    engine::World world;
    engine::LogCapture log;
    // Taken from world while the members are initialised, so it has to stay declared below it.
    engine::SceneManager& scenes = world.service<engine::SceneManager>();

    // Types are registered before any load because the scene file names its components by type.
    // The slots are emptied first so that nothing left by an earlier test in the same process is
    // carried in.
    VehiclesScene() {
        testing::clearVehicleSlots();
        engine::registerCoreTypes();
        engine::registerUiTypes();
        engine::registerPhysicsTypes();
        engine::registerPackagesTypes();
        registerVehiclesTypes();
        content.write("build.json", R"({"scenes": ["Dock"]})");
        content.write("scenes/Dock.json", kDock);
        scenes.setContent(content.root);
    }
    // This body runs before the members are destroyed, so the slots are already empty when the
    // world goes down.
    ~VehiclesScene() override { testing::clearVehicleSlots(); }

    // Throws where Find gives null, so callers can chain on the result and a wrong path fails the
    // test with that path in the message. Inactive objects are looked up this way too, such as the
    // player's camera while driving.
    engine::SceneObject& at(const std::string& path) {
        if (engine::SceneObject* o = world.Find(path)) return *o;
        throw std::runtime_error("no object at " + path);
    }
    // Each frame is a sixtieth of a second, so the 30 frames used for the crane make half a second
    // of game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
};

TEST_F(VehiclesScene, LoadsAndPlaysThroughTheBindingsOfTheFile) {
    ASSERT_TRUE(scenes.loadNow("Dock")) << ::testing::PrintToString(log.errors());
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
    // Lets the loaded components start before the first click arrives.
    frames(1);

    std::string error;
    auto& events = world.service<engine::EventSystem>();
    ASSERT_TRUE(events.click(at("/Canvas/Enter"), error)) << error;
    EXPECT_TRUE(at("/Truck/TruckCamera").activeSelf());
    // The player's camera is looked up under /Truck: entering has to move it there as well as
    // switch it off.
    EXPECT_FALSE(at("/Truck/FPSCamera").activeSelf());
    EXPECT_TRUE(at("/Truck").GetComponent<engine::CarController>()->playerControl);
    ASSERT_TRUE(events.click(at("/Canvas/Exit"), error)) << error;
    EXPECT_TRUE(at("/Player/FPSCamera").activeSelf());
    EXPECT_EQ(at("/Player/Body").transform().parent(), &at("/Player").transform());
    EXPECT_EQ(world.Find("/Player/FPSCamera/Rifle"), nullptr) << "the weapons go home under the camera's parent";

    // The slider runs up to 170, so a press halfway along it gives 85.
    events.press(0, {640, 160});   // the middle of the dial: 85
    events.release(0);
    auto* rifle = at("/Player/Rifle").GetComponent<engine::Weapon>();
    // The test never calls the dial itself. The level changes only if the press reaches the
    // slider, the binding finds /Dial, and the dial gets to the rifle although the scene leaves
    // its gun field unset.
    EXPECT_EQ(rifle->zoomLevel, 2);

    rifle->Fire();
    EXPECT_EQ(at("/Bullets").GetComponent<BulletsScript>()->used, 0) << "the hooks are the app's to wire";
    world.service<engine::Input>().setAxis("Vertical", 1);
    frames(30);
    EXPECT_GT(at("/Crane/Body1").transform().localPosition().z, 0.0f);
    // Both limits of body1 hold y at 0, so the move has to stay in the plane.
    EXPECT_EQ(at("/Crane/Body1").transform().localPosition().y, 0.0f);
    // Compared without a tolerance, so the load must take the point's position after the crane has
    // moved in that frame; copying it earlier could leave the load one step behind.
    EXPECT_EQ(at("/Load").transform().position(), at("/Crane/Body1/Body2/Rope/Point").transform().position());
    // The first log check covered loading; this one covers the clicks, the press and the frames
    // since.
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

}  // namespace
}  // namespace game
