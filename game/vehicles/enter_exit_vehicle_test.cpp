// Entering and leaving a vehicle: which objects are on, where the player rig hangs and
// stands, the car's player control and the HUD markers' camera.
#include "game/vehicles/enter_exit_vehicle.h"

#include <gtest/gtest.h>

#include "engine/core/mesh_filter.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/hud_markers.h"
#include "engine/ui/button.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

using testing::expectNear;

// The walking arrangement: the rig under "Player" (the effects under a separate "Fx"
// parent), the on-foot camera as the main camera, the car's camera and controls off.
class Vehicle : public testing::VehiclesTest {
protected:
    // Checks the swap between walking and driving through the buttons' click events and the
    // resulting scene state. The fixture builds a canvas, a player rig and a car, hands them to
    // the component, then activates the car. Each test invokes the Enter or Exit button and then
    // compares active flags, parents and world positions. All tests start from the same walking
    // arrangement, because the fixture is built anew for each one.
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    // Members are initialised in declaration order, so the canvas must stay above the buttons, and
    // the player and its camera above the objects parented to them.
    engine::Button& enter = button("Enter", true);
    engine::Button& exit = button("Exit", false);
    engine::SceneObject& fpsControls = child(canvas, "FpsControls", true);
    engine::SceneObject& drivingControls = child(canvas, "DrivingControls", false);

    engine::SceneObject& player = world.CreateObject("Player");
    engine::SceneObject& fx = world.CreateObject("Fx");
    engine::SceneObject& fpsCamera = child(player, "FPSCamera", true, {0, 1.6f, 0});
    // The weapons hang under the camera, not directly under the player, so a later check for the
    // player as their parent shows that Exit moves each rig object on its own.
    engine::SceneObject& weapons = child(fpsCamera, "Weapons", true, {0.3f, -0.2f, 0.5f});
    engine::SceneObject& body = child(player, "Body", true);
    engine::SceneObject& effects = child(fx, "Effects", true, {0, 0.5f, 0});

    engine::SceneObject& car = object("Car", {5, 0, 0});
    engine::SceneObject& carCamera = child(car, "CarCamera", false, {0, 3, -6});
    engine::CarController& controller = *car.AddComponent<engine::CarController>();
    EnterExitVehicle& vehicle = *car.AddComponent<EnterExitVehicle>();
    engine::HudMarkers& markers = *world.CreateObject("HudMarkers").AddComponent<engine::HudMarkers>();

    Vehicle() {
        // The offset and the 30 degree turn make the rig's local and world positions differ, so a
        // reparenting that kept local values would be caught.
        player.transform().setPosition({2, 0, 1});
        player.transform().setEulerAngles({0, 30, 0});
        // Both cameras carry the same tag, so the markers can only tell them apart by which one is
        // active.
        fpsCamera.setTag("MainCamera");
        fpsCamera.AddComponent<engine::Camera>();
        carCamera.setTag("MainCamera");
        carCamera.AddComponent<engine::Camera>();
        vehicle.btnEnter = &enter;
        vehicle.btnExit = &exit;
        vehicle.fps_controls = &fpsControls;
        vehicle.driving_controls = &drivingControls;
        vehicle.vehicle_camera = &carCamera;
        vehicle.FPS_Camera = &fpsCamera;
        vehicle.FPS_Weapons = &weapons;
        vehicle.FPS_Player = &body;
        vehicle.FPS_Effects = &effects;
        // Activation comes after the references are set, because the home parent is taken from
        // FPS_Camera when the component is first enabled.
        activate(car);
    }

    engine::SceneObject& child(engine::SceneObject& parent, const std::string& name, bool active,
                               glm::vec3 at = glm::vec3(0)) {
        engine::SceneObject& o = world.CreateObject(name, &parent.transform());
        // The offset is local to the parent: the camera at height 1.6 under a player at (2, 0, 1)
        // stands at (2, 1.6, 1) in the world.
        o.transform().setLocalPosition(at);
        o.SetActive(active);
        return o;
    }

    engine::Button& button(const std::string& name, bool active) {
        return *child(canvas, name, active).AddComponent<engine::Button>();
    }

    // The order is fixed, so an index into positions saved earlier still names the same object on
    // a later call.
    std::vector<engine::SceneObject*> rig() { return {&fpsCamera, &weapons, &body, &effects}; }

    void expectWalking() {
        // Reads each object's own flag, so the state of a parent cannot hide a switch that was
        // missed.
        for (engine::SceneObject* o : {&enter.gameObject(), &fpsControls, &fpsCamera, &weapons, &body, &effects})
            EXPECT_TRUE(o->activeSelf()) << o->name();
        for (engine::SceneObject* o : {&exit.gameObject(), &drivingControls, &carCamera})
            EXPECT_FALSE(o->activeSelf()) << o->name();
    }
};

TEST_F(Vehicle, EnterHandsControlsAndCameraToTheVehicleAndTheRigRidesAlong) {
    std::vector<glm::vec3> before;
    // World positions are saved before the click, since the change of parent must not move
    // anything.
    for (engine::SceneObject* o : rig()) before.push_back(o->transform().position());
    enter.onClick.Invoke();

    for (engine::SceneObject* o : {&exit.gameObject(), &drivingControls, &carCamera}) EXPECT_TRUE(o->activeSelf()) << o->name();
    for (engine::SceneObject* o : {&enter.gameObject(), &fpsControls, &fpsCamera, &weapons, &body, &effects})
        EXPECT_FALSE(o->activeSelf()) << o->name();
    for (std::size_t i = 0; i < rig().size(); ++i) {
        // All four become direct children of the car, so the weapons no longer hang under the
        // camera.
        EXPECT_EQ(rig()[i]->transform().parent(), &car.transform()) << rig()[i]->name();
        expectNear(rig()[i]->transform().position(), before[i], 1e-5f, rig()[i]->name().c_str());
    }
    EXPECT_TRUE(controller.playerControl);
    EXPECT_EQ(markers.viewCamera(), carCamera.GetComponent<engine::Camera>()) << "the newly active camera is the viewpoint";
}

TEST_F(Vehicle, ExitRestoresWalkingUnderTheCamerasFirstParent) {
    enter.onClick.Invoke();
    exit.onClick.Invoke();
    expectWalking();
    // The effects began under "Fx" but end under the player: the home is the camera's first
    // parent, not the one each object had.
    for (engine::SceneObject* o : rig()) EXPECT_EQ(o->transform().parent(), &player.transform()) << o->name();
    EXPECT_FALSE(controller.playerControl);
    EXPECT_EQ(markers.viewCamera(), fpsCamera.GetComponent<engine::Camera>());
}

TEST_F(Vehicle, RigComesOutWhereTheVehicleCarriedIt) {
    struct Case {
        const char* what;
        glm::vec3 drive;
        float turn;
    };
    // The cases run one after the other on the same car. The first leaves it at (5, 0, 100), and
    // the second drives on from there to (-35, 0, 160).
    const Case cases[] = {{"100 units ahead", {0, 0, 100}, 0}, {"driven and turned", {-40, 0, 60}, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter.onClick.Invoke();
        std::vector<glm::vec3> offsets;
        // Offsets are taken in the car's own space after entering, so they stay valid however the
        // car then moves or turns.
        for (engine::SceneObject* o : rig()) offsets.push_back(car.transform().InverseTransformPoint(o->transform().position()));
        const glm::vec3 entered = body.transform().position();
        car.transform().setPosition(car.transform().position() + c.drive);
        car.transform().Rotate({0, 1, 0}, c.turn, engine::Space::World);
        exit.onClick.Invoke();
        for (std::size_t i = 0; i < rig().size(); ++i)
            expectNear(rig()[i]->transform().position(), car.transform().TransformPoint(offsets[i]), 1e-4f,
                       rig()[i]->name().c_str());
        // Holds only without a turn: the body goes from (2, 0, 1) to (2, 0, 101). A turn would
        // also swing it round the car.
        if (c.turn == 0) expectNear(body.transform().position(), entered + c.drive, 1e-4f, "the player walked nowhere");
    }
}

TEST_F(Vehicle, ButtonsWiredOnceAndTheHomeParentRecordedOnce) {
    enter.onClick.Invoke();
    // Switching the component off and on while driving runs its enabling a second time. Recording
    // the parent again here would make the car the home, and wiring again would give each button
    // two listeners.
    vehicle.setEnabled(false);
    vehicle.setEnabled(true);   // FPS_Camera now hangs under the car
    EXPECT_EQ(vehicle.oldparent.get(), &player.transform());
    EXPECT_EQ(enter.onClick.listenerCount(), 1u);
    EXPECT_EQ(exit.onClick.listenerCount(), 1u);
    exit.onClick.Invoke();
    EXPECT_EQ(fpsCamera.transform().parent(), &player.transform());
}

TEST_F(Vehicle, ButtonsOfAVehicleThatIsGoneDoNothing) {
    world.DestroyImmediate(car);   // the car's camera goes with it
    enter.onClick.Invoke();
    // The walking check above cannot be reused here, because it reads the car's camera, which was
    // destroyed with the car.
    for (engine::SceneObject* o : {&enter.gameObject(), &fpsControls, &fpsCamera, &weapons, &body, &effects})
        EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_FALSE(exit.gameObject().activeSelf());
    EXPECT_FALSE(drivingControls.activeSelf());
    EXPECT_EQ(body.transform().parent(), &player.transform());
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace game
