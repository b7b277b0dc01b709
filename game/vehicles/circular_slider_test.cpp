// The zoom dial: the knob's angle from the slider value, the weapon's zoom level from it
// (divided by the sum of the bounds, kept within the list), the weapon found in the scene,
// and a finger on the dial through the slider's bound change event.
#include "game/vehicles/circular_slider.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/reflect/action_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/vehicles/vehicles_test_fixture.h"

namespace game {
namespace {

// A 400 px wide slider (x 440..840 on the 1280x720 screen) with the knob under it, and a
// weapon with four zoom levels that the dial finds by itself.
class Dial : public testing::VehiclesTest {
protected:
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    engine::SceneObject& track = element(canvas, "Zoom", {400, 40});
    engine::Slider& slider = *track.AddComponent<engine::Slider>();
    engine::SceneObject& knob = element(track, "Knob", {40, 40});
    engine::Weapon* weapon = nullptr;
    CircularSlider* dial = nullptr;

    Dial() {
        canvas.AddComponent<engine::Canvas>();
        track.AddComponent<engine::Image>();
        slider.maxValue = 170;
    }

    engine::SceneObject& element(engine::SceneObject& parent, const std::string& name, glm::vec2 size) {
        engine::SceneObject& o = world.CreateObject(name, &parent.transform());
        o.AddComponent<engine::RectTransform>()->sizeDelta = size;
        return o;
    }

    engine::Weapon& gun(int levels = 4) {
        weapon = world.CreateObject("Rifle").AddComponent<engine::Weapon>();
        for (int i = 0; i < levels; ++i) weapon->zoomFieldsOfView.push_back(40.0f - 5.0f * static_cast<float>(i));
        return *weapon;
    }

    CircularSlider& makeDial() {
        engine::SceneObject& o = object("Dial");
        dial = o.AddComponent<CircularSlider>();
        dial->nob = knob.GetComponent<engine::RectTransform>();
        activate(o);
        return *dial;
    }

    // As the scene binds it: the slider's change event calls the dial with the slider.
    void bind() {
        engine::PersistentCall call;
        call.target = &dial->gameObject();
        call.component = "CircularSlider";
        call.op = "onValueChange";
        call.arg = engine::Arg::ofObject(track.handle());
        slider.onValueChanged.persistent.push_back(call);
    }

    ::testing::AssertionResult knobAt(float degrees) {
        return testing::sameRotation(knob.transform().localRotation(), engine::Transform::fromEuler({0, 0, degrees}));
    }
};

TEST_F(Dial, KnobTurnsAndZoomLevelFollowsTheValue) {
    gun();
    makeDial();
    struct Case {
        float min, max, value, knob;
        int level;
    };
    const Case cases[] = {
        {0, 170, 0, 85, 0},
        {0, 170, 42.5f, 42.5f, 1},
        {0, 170, 85, 0, 2},
        {0, 170, 127, -42, 2},
        {0, 170, 170, -85, 3},   // 4 by the formula: the last level
        {20, 100, 80, 5, 2},     // 80 / 120 of four levels; the range alone would give 3
        {20, 100, 100, -15, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.setValue(c.value);
        dial->onValueChange(&slider);
        EXPECT_TRUE(knobAt(c.knob));
        EXPECT_EQ(weapon->zoomLevel, c.level);
    }
}

TEST_F(Dial, FingerOnTheDialZoomsThroughTheBoundEvent) {
    gun();
    makeDial();
    bind();
    world.service<engine::EventSystem>().press(0, {640, 360});   // the middle: 85
    EXPECT_FLOAT_EQ(slider.value(), 85);
    EXPECT_TRUE(knobAt(0));
    EXPECT_EQ(weapon->zoomLevel, 2);
    world.service<engine::EventSystem>().move(0, {900, 360});   // past the end
    EXPECT_TRUE(knobAt(-85));
    EXPECT_EQ(weapon->zoomLevel, 3);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Dial, WeaponThatAppearsLaterIsFoundAtTheNextChange) {
    makeDial();
    slider.setValue(85);
    dial->onValueChange(&slider);
    EXPECT_TRUE(knobAt(0)) << "without a weapon the knob still turns";
    EXPECT_FALSE(dial->gun);
    gun();
    dial->onValueChange(&slider);
    EXPECT_EQ(dial->gun.get(), weapon);
    EXPECT_EQ(weapon->zoomLevel, 2);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Dial, BindingWithoutTheSliderIsReportedAndChangesNothing) {
    gun().SetZoomLevel(1);
    makeDial();
    dial->onValueChange(nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Slider"), std::string::npos) << log.errors()[0];
    EXPECT_TRUE(knobAt(0)) << "the knob was not touched";
    EXPECT_EQ(weapon->zoomLevel, 1);
}

TEST_F(Dial, DegenerateSettingsLeaveTheZoomAlone) {
    struct Case {
        const char* what;
        int levels;
        float min, max, value;
        int level;
    };
    const Case cases[] = {
        {"no zoom levels", 0, 0, 170, 170, 0},
        {"bounds that add up to 0", 4, -10, 10, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (weapon) world.DestroyImmediate(weapon->gameObject());
        gun(c.levels).SetZoomLevel(1);
        if (!dial) makeDial();
        dial->gun = weapon;
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.setValue(c.value);
        dial->onValueChange(&slider);
        EXPECT_EQ(weapon->zoomLevel, c.level);
        EXPECT_TRUE(knobAt(85 - c.value));
    }
}

}  // namespace
}  // namespace game
