// A script's fingers play the UI as a person's do: drags through the same contact routing
// as the device (look areas, sliders, the pointer button), clicks that fail when the tap
// would land elsewhere, the object's own SetActive, and the layout check with the banner.
#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/runner_hooks.h"
#include "engine/input/input.h"
#include "engine/input/swipe_area.h"
#include "engine/log/log.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_fixture.h"

namespace shipyard {
namespace {

class ScriptInput : public engine::testing::UiFixture {
protected:
    using SceneObject = engine::SceneObject;

    ScriptInput() {
        hooks = engineHooks(world);
        // Each frame, what a game component would read: the look movement and the primary button.
        hooks.frame = [this] {
            world.frame(1.0 / 60);
            looked += glm::vec2(input.GetAxis("Mouse X"), input.GetAxis("Mouse Y"));
            primaryFrames += input.GetMouseButton(0) ? 1 : 0;
            return true;
        };
    }

    // Runs the script; the error line it logged, or "" when it ran through.
    std::string run(const std::string& text) {
        Script s;
        std::string error;
        if (!Script::parse(text, "t.script", s, error)) return error;
        engine::LogCapture log;
        Runner runner(world, {}, hooks);
        if (runner.run(&s, "t.script") == 0) return "";
        const auto errors = log.errors();
        return errors.empty() ? "failed without an error line" : errors.front();
    }

    engine::Input& input = world.service<engine::Input>();
    RunnerHooks hooks;
    SceneObject& ui = canvas("Canvas");
    glm::vec2 looked{0};   // Mouse X, Mouse Y summed over the frames
    int primaryFrames = 0;
};

TEST_F(ScriptInput, DragOnALookAreaTurnsByItsLengthWhileHoldingThePrimaryButton) {
    SceneObject& look = element(ui, "Look", {0, 0}, {1280, 720});
    look.AddComponent<engine::Image>();
    look.AddComponent<engine::SwipeArea>();
    ASSERT_EQ(run("drag 400 300 600 300 0.5\nframes 2\n"), "");
    EXPECT_NEAR(looked.x, 200 * input.mouseSensitivity, 1e-3f) << "every pixel of the drag counts once";
    EXPECT_EQ(looked.y, 0);
    EXPECT_GE(primaryFrames, 30) << "the finger holds the primary button through the drag";
    EXPECT_FALSE(input.GetMouseButton(0)) << "and lets go after it";
}

TEST_F(ScriptInput, DragOffTheUiLooksAsATouchDoes) {
    ASSERT_EQ(run("drag 400 300 400 200 0.25\n"), "");
    EXPECT_NEAR(looked.y, -100 * input.mouseSensitivity, 1e-3f);
    EXPECT_EQ(looked.x, 0);
    EXPECT_GE(primaryFrames, 15);
}

TEST_F(ScriptInput, DragMovesASliderAlongItsTrack) {
    SceneObject& track = element(ui, "Volume", {0, 0}, {400, 40});   // x 440..840
    track.AddComponent<engine::Image>();
    auto* slider = track.AddComponent<engine::Slider>();
    ASSERT_EQ(run("drag 440 360 740 360 0.2\n"), "");
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
}

TEST_F(ScriptInput, ClickFailsWhenTheTapWouldLandOnAnotherElement) {
    int clicks = 0, backClicks = 0;
    button(ui, "Button", clicks);
    button(ui, "Gone", backClicks, {800, 0});   // x 1390..1490: off it
    SceneObject& withLabel = element(ui, "Labelled", {-300, 0});
    withLabel.AddComponent<engine::Image>();
    withLabel.AddComponent<engine::Button>()->onClick.AddListener([&] { ++backClicks; });
    SceneObject& label = element(withLabel, "Label");
    label.AddComponent<engine::Text>()->text = "Play";

    EXPECT_EQ(run("click /Canvas/Button\n"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(run("click /Canvas/Labelled/Label\n"), "") << "a label's tap is its button's";
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(run("click /Canvas/Gone\n"),
              "script t.script:1: click /Canvas/Gone: its centre (1440, 360) is off the screen (1280x720)");

    // A panel brought up in front takes every tap: clicking the button under it is a fault.
    SceneObject& panel = element(ui, "Panel", {0, 0}, {1280, 720});
    panel.AddComponent<engine::Image>();
    EXPECT_EQ(run("wait 0.1\nclick /Canvas/Button\n"),
              "script t.script:2: click /Canvas/Button: the tap at its centre (640, 360) lands on /Canvas/Panel");
    EXPECT_EQ(clicks, 1) << "nothing was tapped";
    EXPECT_EQ(run("click /Canvas/Nowhere\n"), "script t.script:1: click: no object at \"/Canvas/Nowhere\"");
}

TEST_F(ScriptInput, CallSetsTheObjectActiveAsAnActionListDoes) {
    SceneObject& panel = element(ui, "Panel");
    EXPECT_EQ(run("call /Canvas/Panel SceneObject.SetActive false\n"), "");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(run("call /Canvas/Panel SceneObject.SetActive true\n"), "");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(run("call /Canvas/Panel SceneObject.Destroy\n"),
              "script t.script:1: call: SceneObject has one operation, SetActive taking true or false");
}

TEST_F(ScriptInput, CheckLayoutKeepsTheBannerClear) {
    int clicks = 0;
    SceneObject& top = element(ui, "Top", {0, 330}, {200, 60});   // y 660..720, under a top banner
    top.AddComponent<engine::Image>();
    top.AddComponent<engine::Button>();
    button(ui, "Middle", clicks);
    EXPECT_EQ(run("check-layout\n"), "") << "no banner yet";

    engine::DisplayAdsConfig c;
    c.banner.loadSeconds = 0;
    world.service<engine::DisplayAds>().configure(c);
    auto banner = world.service<engine::DisplayAds>().createBanner("b", engine::AdSize::smartBanner(), engine::AdPosition::Top);
    banner->loadAd();
    EXPECT_EQ(run("frames 2\ncheck-layout\n"),
              "script t.script:2: check-layout: 1 fault: /Canvas/Top lies under the banner (0..1280 x 670..720)");
    banner->hide();
    EXPECT_EQ(run("check-layout\n"), "") << "a hidden banner covers nothing";
}

}  // namespace
}  // namespace shipyard
