// On-screen controls: the joystick's axes from the finger's offset, hold buttons feeding a
// key, an axis and a pointer button, the swipe area feeding the look axes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/hold_button.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/register_types.h"
#include "engine/input/swipe_area.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

// Sends finger presses, moves and releases through the UI fixture and checks what the on-screen
// controls feed into Input. Axes written by the joystick and hold button change as the event
// arrives, while keys, buttons and look movement show after the next world.frame. Elements are
// placed by their offset from the centre of a 1280x720 screen with y upwards, so one at (-440,
// -160) has its centre at (200, 200). The last test loads the controls from scene files instead.
constexpr double kFrame = 1.0 / 60;

class Controls : public testing::UiFixture {
protected:
    Input& input = world.service<Input>();
    // Parent of the controls the helper below creates; a later one is further on in the hierarchy
    // and so in front.
    SceneObject& ui = canvas("Canvas");

    template <class T>
    T& control(const std::string& name, glm::vec2 at, glm::vec2 size) {
        SceneObject& o = element(ui, name, at, size);
        o.AddComponent<Image>();
        return *o.AddComponent<T>();
    }
};

TEST_F(Controls, JoystickReadsTheFingersOffsetOverItsRadius) {
    // 200x300 at the centre: radius 100.
    auto& stick = control<Joystick>("Stick", {0, 0}, {200, 300});
    SceneObject& knob = element(stick.gameObject(), "Knob", {0, 0}, {40, 40});
    stick.knob = knob.GetComponent<RectTransform>();
    struct Case {
        glm::vec2 finger;
        glm::vec2 axes;
    };
    // The centre is (640, 360). (640, 310) is 50 below it, giving -0.5; (640, 500) is 140 above,
    // past the rim, and is cut to 1; (840, 560) is 200 off both ways and is scaled back to length
    // 1, about 0.707 on each axis.
    const Case cases[] = {
        {{640, 360}, {0, 0}},          {{740, 360}, {1, 0}},       {{640, 310}, {0, -0.5f}},
        {{590, 410}, {-0.5f, 0.5f}},   {{640, 500}, {0, 1}},       {{840, 560}, {0.70710677f, 0.70710677f}},
    };
    // One press, then the same finger is dragged through the cases, so each reading must replace
    // the last and not add to it.
    events.press(0, {640, 360});
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.finger.x << "," << k.finger.y);
        events.move(0, k.finger);
        EXPECT_NEAR(input.GetAxis("Horizontal"), k.axes.x, 1e-5f);
        EXPECT_NEAR(input.GetAxis("Vertical"), k.axes.y, 1e-5f);
        // The knob moves by the axis value times the radius of 100, so it stops at the rim too.
        EXPECT_NEAR(knob.GetComponent<RectTransform>()->anchoredPosition.x, k.axes.x * 100, 1e-3f);
    }
    events.release(0);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_EQ(knob.GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0));
}

TEST_F(Controls, JoystickFeedsItsOwnAxisNamesAndLetsGoWhenDeactivated) {
    auto& stick = control<Joystick>("Crane", {-400, 0}, {200, 200});
    stick.horizontalAxis = "Trolley";
    stick.verticalAxis = "Hook";
    events.press(0, {290, 360});   // 50 px right of its centre at 240
    EXPECT_FLOAT_EQ(input.GetAxis("Trolley"), 0.5f);
    // The default axis stays at 0, because the stick writes only to the names it holds.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    // Deactivating runs OnDisable, which zeroes the axes although the finger is still down.
    stick.gameObject().SetActive(false);
    EXPECT_EQ(input.GetAxis("Trolley"), 0);
    events.move(0, {340, 360});   // the finger is no longer followed
    EXPECT_EQ(input.GetAxis("Trolley"), 0);
}

TEST_F(Controls, HoldButtonHoldsItsKeyAxisAndPointerWhileAFingerIsOnIt) {
    auto& gas = control<HoldButton>("Gas", {0, 0}, {100, 100});
    gas.axis = "Throttle";
    gas.value = -1;
    gas.key.name = "Space";
    gas.pointer = 1;
    events.press(0, {640, 360});
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown("Space"));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_EQ(input.GetAxis("Throttle"), -1);

    events.press(1, {650, 370});   // a second finger, then the first lifts: still held
    events.release(0);
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKey("Space"));
    EXPECT_TRUE(gas.isHeld());

    // Only the last finger to lift lets go; the key and button then show their up edges in the
    // next frame.
    events.release(1);
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyUp("Space"));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_EQ(input.GetAxis("Throttle"), 0);
}

TEST_F(Controls, HoldButtonDisabledWhileHeldLetsGo) {
    auto& fire = control<HoldButton>("Fire", {0, 0}, {100, 100});
    fire.key.name = "F";
    events.press(0, {640, 360});
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKey("F"));
    // The finger is still on the button, so the release seen next has to come from the disabling
    // itself.
    fire.setEnabled(false);
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyUp("F"));
    // The real lift comes after the button has let go and must not cause a second up edge.
    events.release(0);
    world.frame(kFrame);
    EXPECT_FALSE(input.GetKey("F"));
    EXPECT_FALSE(input.GetKeyUp("F"));
}

TEST_F(Controls, SwipeAreaMovesTheLookAxesAndHoldsThePrimaryButton) {
    control<SwipeArea>("Look", {0, 0}, {1280, 720});
    events.press(0, {600, 300});
    // The two moves add up to (40, -10), which at the default sensitivity of 0.1 reads as 4 and
    // -1.
    events.move(0, {620, 300});
    events.move(0, {640, 290});
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 4);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1);
    EXPECT_TRUE(input.GetMouseButton(0));
    world.frame(kFrame);   // a finger that stays put turns nothing
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    events.release(0);
    world.frame(kFrame);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(Controls, JoystickAndSwipeAreaFollowTheirOwnFingers) {
    // The look area covers the whole screen and lies under the stick, which was added later, so a
    // press at (200, 200) belongs to the stick.
    control<SwipeArea>("Look", {0, 0}, {1280, 720});
    control<Joystick>("Stick", {-440, -160}, {200, 200});   // centre at 200, 200
    events.press(0, {200, 200});
    events.press(1, {900, 400});
    events.move(0, {200, 300});
    events.move(1, {950, 400});
    world.frame(kFrame);
    // Finger 0 went up by the full radius of 100, giving 1; finger 1 went 50 right, giving 5.
    // Mouse Y at 0 shows that the stick's finger did not leak into the look axes.
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 5);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0);
}

TEST(ControlScenes, ControlsLoadByNameAndAnUnknownKeyIsALoadError) {
    testing::ContentDir content;
    // Types must be registered before loading, since the scene names its components by type.
    registerUiTypes();
    registerInputTypes();
    World world;
    SceneLoader loader(world, content.root);
    content.write("scenes/Ok.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Gas", "components": [
            {"type": "HoldButton", "axis": "Throttle", "value": 0.5, "key": "Space", "pointer": -1},
            {"type": "Joystick", "horizontalAxis": "X", "verticalAxis": "Y", "knob": null},
            {"type": "SwipeArea", "pointer": 1}]}]}]})");
    LoadResult ok = loader.load("scenes/Ok.json", world.activeScene());
    // Stops here on failure, printing the first load error, because the lines below use the loaded
    // object.
    ASSERT_TRUE(ok.ok()) << ok.errors.front();
    auto* gas = world.Find("/Canvas/Gas")->GetComponent<HoldButton>();
    EXPECT_EQ(gas->key.name, "Space");
    EXPECT_EQ(gas->value, 0.5f);

    // The lower-case "space" fails the exact match. The error gives the file, the JSON path down
    // to the field and then the message from Codec<KeyName>::read.
    content.write("scenes/Bad.json",
                  R"({"objects": [{"name": "B", "components": [{"type": "HoldButton", "key": "space"}]}]})");
    LoadResult bad = loader.load("scenes/Bad.json", world.activeScene());
    // An ASSERT, as the next check indexes the first error.
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_THAT(bad.errors[0], ::testing::StartsWith("scenes/Bad.json: /objects/0/components/0/key: "
                                                     "unknown key \"space\" (keys: 0..9, A..Z, Escape"));
}

}  // namespace
}  // namespace engine
