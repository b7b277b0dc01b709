// LoadingScene: the timeline of a ready background load (steps, the 5 s fill, the wait, the
// fade, the switch), the loading scene without a bar, a load that fails, OnClick;
// and loadLevelbutton.
#include "game/shell/loading_scene.h"

#include <optional>

#include "engine/scene/world_dump.h"
#include "game/shell/load_level_button.h"
#include "game/shell/shell_test_fixture.h"

namespace game {
namespace {

using testing::kFrame;
using testing::ShellTest;

// Drives the loading scene frame by frame and compares what the player would see with the times
// that follow from the tween, pause, wait and fade lengths. One group lets a real load become
// ready by itself, another pins the reported progress to force several steps. The rest cover the
// paths around the timeline: no bar, failed loads, calls without a load, clicks, and the button
// that loads by index. The allowance of three frames covers callbacks and scheduled calls that
// land on frame boundaries.
constexpr double kSlack = 3 * kFrame;

// One row of expected times. For the default row the fill starts at 1.5 s and ends at 6.5, the
// wait of 1 puts the fade at 7.5, and the fade of 1 puts the switch at 8.5.
struct TimelineCase {
    const char* name;
    bool black;
    float wait;
    double fadeStart;   // seconds after the loading scene's first frame
    double switchAt;
};

// When things first happened, in seconds after the first frame.
struct Timeline {
    // Each stays empty until its event is seen, so an event that never happened differs from one
    // at time 0.
    std::optional<double> fillStart, fillFull, fadeStart, switched;
};

TEST(LoadingTimeline, ReadyLoadFillsWaitsFadesAndOnlyThenSwitches) {
    const TimelineCase cases[] = {
        {"default", true, 1, 7.5, 8.5},
        {"longer wait", true, 2.5f, 9, 10},
        {"no black screen", false, 1, 0, 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ShellWorld w;
        testing::LoadingOptions options;
        options.black = c.black;
        options.wait = c.wait;
        w.writeScene("LoadingScene", testing::loadingScene(options));
        w.world.setTimeScale(0);   // left paused
        w.enter("LoadingScene");
        EXPECT_EQ(w.world.timeScale(), 1);
        const double t0 = w.world.time();
        auto& loading = w.get<LoadingScene>("/Loading");
        ASSERT_TRUE(loading.async);
        EXPECT_FALSE(loading.async->allowSceneActivation);
        engine::Image& bar = w.get<engine::Image>("/Canvas/Bar");
        engine::Image& black = w.get<engine::Image>("/Canvas/Black");

        Timeline seen;
        // The bound ends a case whose switch never comes; the assertion on seen.switched after the
        // loop then reports it.
        for (int i = 0; i < 15 * 60 && !seen.switched; ++i) {
            w.frames();
            const double t = w.world.time() - t0;
            // Checked before bar and black are read, because those references belong to the scene
            // that has just been replaced.
            if (w.loaded().back() == "Gameplay") {
                seen.switched = w.traced("scene-loaded").back()["time"].get<double>() - t0;
                break;
            }
            if (!seen.fillStart && bar.fillAmount > 0) seen.fillStart = t;
            if (!seen.fillFull && bar.fillAmount >= 1) seen.fillFull = t;
            if (!seen.fadeStart && black.color.w > 0) seen.fadeStart = t;
            // A look at the dump while the load is held: progress already stands at 0.9 and
            // activation is still off.
            if (i == 60) {
                const auto state = engine::dumpObject(w.find("/Loading"))["components"][0]["async"];
                EXPECT_EQ(state["scene"], "Gameplay");
                EXPECT_FLOAT_EQ(state["progress"].get<float>(), 0.9f);
                EXPECT_EQ(state["allowSceneActivation"], false);
            }
        }
        ASSERT_TRUE(seen.fillStart && seen.fillFull && seen.switched);
        // The first step saw the load before it was ready: a 1 s tween, a 0.5 s pause.
        EXPECT_NEAR(*seen.fillStart, 1.5, kSlack);
        EXPECT_NEAR(*seen.fillFull, 1.5 + 5, kSlack);
        if (c.black) {
            ASSERT_TRUE(seen.fadeStart);
            EXPECT_NEAR(*seen.fadeStart, c.fadeStart, kSlack);
        } else {
            // Without a black screen the row's fadeStart of 0 is only a filler, and the black
            // image must stay transparent throughout.
            EXPECT_FALSE(seen.fadeStart);
        }
        EXPECT_NEAR(*seen.switched, c.switchAt, kSlack);
        // A lower limit without slack: the default row may not switch before 5 + 1 + 1 = 7 s,
        // however early the load was ready.
        EXPECT_GE(*seen.switched, 5 + c.wait + (c.black ? 1 : 0));
    }
}

// A load that reports 0.3, then 0.6, then 0.9: the bar follows in one-second tweens with
// half-second pauses, fills the rest over five seconds, waits one and fades for one.
TEST_F(ShellTest, BarFollowsTheReportedProgressThenFillsWaitsAndFades) {
    scenes().pinBackgroundProgressForTests(0.3f);
    enter("LoadingScene");
    const double t0 = world.time() - kFrame;   // the first frame's step read progress 0
    engine::Image& bar = get<engine::Image>("/Canvas/Bar");
    engine::Image& black = get<engine::Image>("/Canvas/Black");
    // The small margin keeps rounding in the summed frame times from running one frame too many
    // when the clock is already at t.
    auto runTo = [&](double t) {
        while (world.time() - t0 < t - 1e-9) frames();
    };
    // A moment to check, the values expected then, and optionally the progress to report from then
    // on.
    struct Mark {
        double at;
        std::optional<float> pinAfter;
        float fill;
        float blackAlpha;
    };
    // Steps at 0, 1.5, 3 and 4.5 s read 0, 0.3, 0.6 and 0.9.
    const Mark marks[] = {
        {1.4, std::nullopt, 0, 0},
        {2.6, 0.6f, 0.3f, 0},
        {4.1, 0.9f, 0.6f, 0},
        {9.6, std::nullopt, 1, 0},
        {10.4, std::nullopt, 1, 0},
        {11.45, std::nullopt, 1, 1},
    };
    // The 0.3 read at 1.5 s is reached at 2.5, so the mark at 2.6 sees it settled. The 0.9 read at
    // 4.5 starts the 5 s fill, full at 9.5; the wait lasts until 10.5, so black is still 0 at
    // 10.4.
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        runTo(m.at);
        EXPECT_NEAR(bar.fillAmount, m.fill, 0.01);
        EXPECT_NEAR(black.color.w, m.blackAlpha, 0.01);
        EXPECT_EQ(loaded().back(), "LoadingScene");
        // Changed only after the checks and during a pause, so the next step is the first to read
        // it: 0.6 is set at 2.6 s and read at 3.
        if (m.pinAfter) scenes().pinBackgroundProgressForTests(m.pinAfter);
    }
    // The fade started at 10.5 ends at 11.5, so the switch is due between the last mark at 11.45
    // and this point.
    runTo(11.6);
    EXPECT_EQ(loaded().back(), "Gameplay");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ShellTest, LoadingHidesTheBanner) {
    adManagerWithBanner();
    enter("LoadingScene");
    EXPECT_FALSE(bannerShown());
}

TEST_F(ShellTest, LoadingWithoutBarShowsTheIndicatorAndSwitchesAsSoonAsLoaded) {
    testing::LoadingOptions options;
    options.bar = false;
    writeScene("LoadingScene", testing::loadingScene(options));
    // Starts from the small style, so finding the large one afterwards proves that the loading
    // scene set it.
    device().setActivityIndicatorStyle(engine::ActivityIndicatorStyle::small);
    enter("LoadingScene");
    EXPECT_EQ(device().activityIndicatorStyle(), engine::ActivityIndicatorStyle::large);
    EXPECT_EQ(traced("activity-indicator").front()["running"], true);
    EXPECT_EQ(loaded(), (std::vector<std::string>{"LoadingScene", "Gameplay"}));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A gameplay scene that is missing or broken: after the loader's error line the player is
// back at the main menu, with or without a fill bar, rather than left at a bar that never
// fills.
TEST(LoadingFailure, LoadThatFailsTakesThePlayerBackToTheMainMenu) {
    struct Case {
        const char* name;
        const char* level;
        bool bar;
        const char* error;
    };
    const Case cases[] = {
        {"missing, with a bar", "Nowhere", true, "no scene \"Nowhere\""},
        {"missing, without a bar", "Nowhere", false, "no scene \"Nowhere\""},
        {"broken, with a bar", "Broken", true, "unknown component type \"Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ShellWorld w;
        // Written for every case but loaded only by the last one: the file exists, yet its
        // component type is unknown, so the load fails while building the scene.
        w.content.write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        testing::LoadingOptions options;
        options.level = c.level;
        options.bar = c.bar;
        w.writeScene("LoadingScene", testing::loadingScene(options));
        w.enter("LoadingScene");
        // The way back needs a few frames, as the routine must first see the failure and then load
        // the menu; the loop stops as soon as the menu is current.
        for (int i = 0; i < 10 && w.scenes().currentName() != "MainMenu"; ++i) w.frames();
        EXPECT_EQ(w.loaded(), (std::vector<std::string>{"LoadingScene", "MainMenu"}));
        // Exactly one line, so the return to the menu adds no second error; it also guards the
        // index below.
        ASSERT_EQ(w.errors().size(), 1u);
        EXPECT_NE(w.errors()[0].find(c.error), std::string::npos) << w.errors()[0];
        EXPECT_EQ(w.scenes().failedLoads(), 1);
    }
}

// No frame runs here, so Start never sets async. Both calls must return at their check, leaving
// one error line each, instead of using a null load.
TEST_F(ShellTest, ProgressStepBeforeAnyLoadIsAnErrorLine) {
    auto* loading = world.CreateObject("Loading").AddComponent<LoadingScene>();
    loading->_Loading();
    loading->LoadingCompleted();
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("_Loading before any background load"), std::string::npos) << errors()[0];
}

TEST_F(ShellTest, OnClickLoadsWithoutHoldingBackAndResetsTheBar) {
    enter("LoadingScene");
    auto& loading = get<LoadingScene>("/Loading");
    auto& bar = get<engine::Image>("/Canvas/Bar");
    run(3);
    // Makes sure the bar has begun to fill, otherwise the later check for 0 would prove nothing.
    ASSERT_GT(bar.fillAmount, 0);
    world.setTimeScale(0);
    loading.OnClick("Gameplay");
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_EQ(bar.fillAmount, 0);
    ASSERT_TRUE(loading.async);
    EXPECT_TRUE(loading.async->allowSceneActivation);
    // Keeps the load alive past the switch, since the component that holds it goes away with its
    // scene.
    const auto load = loading.async;
    frames();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(loaded().back(), "Gameplay");
}

TEST_F(ShellTest, OnClickWithoutBarStillLoads) {
    engine::SceneObject& host = world.CreateObject("Loading");
    host.SetActive(false);   // no first frame of its own, only the click
    auto* loading = host.AddComponent<LoadingScene>();
    loading->OnClick("Gameplay");
    frames();
    EXPECT_EQ(loaded().back(), "Gameplay");
}

// An index to load and its outcome: 3 leads to Gameplay, while 7 leaves Splash current and adds
// one error.
struct ButtonCase {
    int index;
    std::string scene;   // current scene afterwards
    std::size_t errors;
};

TEST(LoadLevelButton, LoadsTheBuildIndexAndSaysSo) {
    for (const auto& c : {ButtonCase{3, "Gameplay", 0}, ButtonCase{7, "Splash", 1}}) {
        SCOPED_TRACE(c.index);
        testing::ShellWorld w;
        w.writeScene("Splash", {{"objects", {testing::object("Button", {{{"type", "loadLevelbutton"}, {"loadLevel", c.index}}})}}});
        w.enter("Splash");
        w.get<loadLevelbutton>("/Button").LoadLevel();
        // Checked before any further frame, so the message comes with the press itself and does
        // not depend on the load's outcome.
        EXPECT_TRUE(w.log.contains("Button was pressed"));
        w.frames();
        EXPECT_EQ(w.scenes().currentName(), c.scene);
        EXPECT_EQ(w.errors().size(), c.errors);
    }
}

}  // namespace
}  // namespace game
