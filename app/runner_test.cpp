// The runner driven by a frame source other than the fixed step, as the window drives it:
// waits counted in unscaled time, and the run ending when the frames stop. Then the window's
// event routing, fed synthetic SDL events (no display needed): a full-screen ad takes the
// presses on it, its close box closes it, and the game gets its input back afterwards.
#include "app/runner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "ads/mediation/ad_mob.h"
#include "app/runner_hooks.h"
#include "app/window_loop.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/services/interstitial_ad.h"
#include "engine/services/video_ads.h"
#include "engine/ui/ui_test_fixture.h"

namespace shipyard {
namespace {

Script parsed(const std::string& text) {
    Script s;
    std::string error;
    if (!Script::parse(text, "t.script", s, error)) throw std::runtime_error(error);
    return s;
}

TEST(Runner, WallClockWaitCountsUnscaledTimeNotFrames) {
    // Uneven frames, as a real clock gives them: 1/60 s would make a wait of 1 s 60 frames.
    struct Case {
        double frameTime;
        std::uint64_t frames;
    };
    for (const Case& k : {Case{0.1, 10}, Case{0.25, 4}, Case{0.3, 4}}) {
        SCOPED_TRACE(k.frameTime);
        engine::World world;
        RunOptions options;
        options.wallClock = true;
        RunnerHooks hooks;
        hooks.frame = [&] {
            world.frame(k.frameTime);
            return true;
        };
        Runner runner(world, options, hooks);
        Script s = parsed("wait 1\n");
        EXPECT_EQ(runner.run(&s, "t.script"), 0);
        EXPECT_EQ(world.frameCount(), k.frames);
        EXPECT_GE(world.unscaledTime() + 1e-9, 1.0);
    }
}

TEST(Runner, FixedStepWaitStaysAFrameCount) {
    engine::World world;
    RunOptions options;
    options.fps = 50;
    Runner runner(world, options, {});
    Script s = parsed("wait 0.5\nframes 3\n");
    EXPECT_EQ(runner.run(&s, "t.script"), 0);
    EXPECT_EQ(world.frameCount(), 28u);
}

TEST(Runner, StoppedFramesEndTheRunAndTheScript) {
    // The window is closed after three frames: nothing after it runs, and the run ends well.
    engine::World world;
    int frames = 0;
    RunnerHooks hooks;
    hooks.frame = [&] {
        if (frames == 3) return false;
        ++frames;
        world.frame(1.0 / 60);
        return true;
    };
    bool snapshotRan = false;
    hooks.snapshot = [&](const std::string&, std::string&) { return snapshotRan = true; };
    RunOptions options;
    options.wallClock = true;
    Runner runner(world, options, hooks);
    Script s = parsed("wait 10\nsnapshot x.png\n");
    EXPECT_EQ(runner.run(&s, "t.script"), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(snapshotRan);

    // Without a script the same: the loop ends once the frames stop.
    frames = 0;
    Runner idle(world, options, hooks);
    EXPECT_EQ(idle.run(nullptr, ""), 0);
    EXPECT_EQ(frames, 3);
}

// The game goes on past a scene that did not load; the script run still fails, once the
// script is through, with one line. Failures from before the run are not the script's.
TEST(Runner, SceneThatFailsToLoadDuringTheScriptEndsItWithStatusOne) {
    struct Case {
        const char* name;
        bool failBefore, failDuring;
        int status;
    };
    for (const Case& c : {Case{"none", false, false, 0}, Case{"before the script", true, false, 0},
                          Case{"during the script", false, true, 1}}) {
        SCOPED_TRACE(c.name);
        engine::testing::ContentDir content;
        content.write("build.json", R"({"scenes": ["Menu"]})");
        content.write("scenes/Menu.json", R"({"objects": [{"name": "M"}]})");
        engine::World world;
        auto& scenes = world.service<engine::SceneManager>();
        ASSERT_TRUE(scenes.setContent(content.root));
        ASSERT_TRUE(scenes.loadNow("Menu"));
        engine::LogCapture log;
        if (c.failBefore) scenes.LoadScene("Gameplay");
        RunnerHooks hooks;
        hooks.frame = [&] {
            if (c.failDuring && world.frameCount() == 1) scenes.LoadSceneAsync("Gameplay");
            world.frame(1.0 / 60);
            return true;
        };
        Runner runner(world, {}, hooks);
        Script s = parsed("frames 5\n");
        EXPECT_EQ(runner.run(&s, "t.script"), c.status);
        EXPECT_EQ(world.frameCount(), 5u) << "the script plays to its end";
        const auto errors = log.errors();
        if (c.status) {
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_NE(errors[0].find("no scene \"Gameplay\""), std::string::npos) << errors[0];
            EXPECT_EQ(errors[1], "script t.script: 1 scene did not load (see the error lines above)");
        }
    }
}

// The dump as a script's `dump` writes it: a full disk fails the command with its reason,
// and text that is no UTF-8 (a feed's title, say) is written as U+FFFD, not a crash.
TEST(Runner, DumpReportsAFullDiskAndWritesAnyText) {
    engine::World world;
    RunnerHooks hooks;
    hooks.prefs = [] { return nlohmann::json{{"title \xff\xfe", 1}}; };
    Runner runner(world, {}, hooks);
    std::string error;
    EXPECT_FALSE(runner.writeDump("/dev/full", error));
    EXPECT_EQ(error, "dump: could not write /dev/full in full (No space left on device)");

    const std::string file = ::testing::TempDir() + "runner-dump.json";
    ASSERT_TRUE(runner.writeDump(file, error)) << error;
    std::ifstream in(file);
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["prefs"].begin().key(), "title \xef\xbf\xbd\xef\xbf\xbd");
}

constexpr double kFrame = 1.0 / 60;

SDL_Event mouseButton(bool down, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(float x, float y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// Touch positions are fractions of the view, y down, as SDL gives them.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 1280;
    e.tfinger.y = y / 720;
    return e;
}

// A 1280x720 game with a button in the middle and one under the ad's close box, an
// interstitial ready to show, and the window's routing fed in view pixels (y down).
class WindowAdRouting : public engine::testing::UiFixture {
protected:
    WindowAdRouting() {
        engine::DisplayAdsConfig c;
        c.interstitial.loadSeconds = 0;
        c.showSeconds = 2;
        ads().configure(c);
        engine::VideoAdsConfig v;
        v.readySeconds = 0;
        v.showSeconds = 2;
        video().configure(v);
        const engine::ScreenRect box = engine::adCloseRect({1280, 720});
        const glm::vec2 centre = (box.min + box.max) * 0.5f;
        closeBox = {centre.x, 720 - centre.y};
        SceneObject& ui = canvas("Canvas");
        button(ui, "Middle", middleClicks);
        button(ui, "Corner", cornerClicks, centre - glm::vec2(640, 360), {80, 80});
        ad = ads().createInterstitial("inter");
        ad->onAdClosed.AddListener([this] { ++closed; });
        ad->onAdLeavingApplication.AddListener([this] { ++left; });
        ad->loadAd();
        frame();
    }
    using SceneObject = engine::SceneObject;

    engine::DisplayAds& ads() { return world.service<engine::DisplayAds>(); }
    engine::VideoAds& video() { return world.service<engine::VideoAds>(); }
    void send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) routing.handle(e);
    }
    void frame() { world.frame(kFrame); }
    void showAd() {
        ad->show();
        frame();
        ASSERT_NE(ads().overlay(), nullptr);
    }

    WindowEvents routing{world};
    engine::Input& input = world.service<engine::Input>();
    std::shared_ptr<engine::InterstitialAd> ad;
    glm::vec2 closeBox{0};
    const glm::vec2 middle{640, 360};
    int middleClicks = 0, cornerClicks = 0, closed = 0, left = 0;
};

TEST_F(WindowAdRouting, PressOnTheAdIsTheAdsAndNeverTheGames) {
    struct Case {
        const char* what;
        std::function<std::vector<SDL_Event>(glm::vec2 closeBox, glm::vec2 middle)> press;
        int closed, left;
    };
    const Case cases[] = {
        {"left button on the close box",
         [](glm::vec2 c, glm::vec2) { return std::vector{mouseButton(true, c.x, c.y), mouseButton(false, c.x, c.y)}; }, 1, 0},
        {"left button elsewhere",
         [](glm::vec2, glm::vec2 m) { return std::vector{mouseButton(true, m.x, m.y), mouseButton(false, m.x, m.y)}; }, 0, 1},
        {"touch on the close box",
         [](glm::vec2 c, glm::vec2) { return std::vector{finger(SDL_FINGERDOWN, c.x, c.y), finger(SDL_FINGERUP, c.x, c.y)}; }, 1, 0},
        // SDL copies a touch as a mouse press too: one tap, one click on the ad.
        {"touch elsewhere with its mouse copy",
         [](glm::vec2, glm::vec2 m) {
             return std::vector{finger(SDL_FINGERDOWN, m.x, m.y), mouseButton(true, m.x, m.y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                                finger(SDL_FINGERUP, m.x, m.y), mouseButton(false, m.x, m.y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)};
         }, 0, 1},
        {"right button", [](glm::vec2, glm::vec2 m) { return std::vector{mouseButton(true, m.x, m.y, SDL_BUTTON_RIGHT)}; }, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        closed = left = middleClicks = cornerClicks = 0;
        showAd();
        for (const SDL_Event& e : k.press(closeBox, middle)) routing.handle(e);
        frame();
        EXPECT_EQ(closed, k.closed);
        EXPECT_EQ(left, k.left);
        EXPECT_EQ(middleClicks + cornerClicks, 0) << "the game's buttons lie under the ad";
        EXPECT_FALSE(input.GetMouseButton(0));
        EXPECT_FALSE(input.GetMouseButton(1));
        EXPECT_EQ(ads().overlay() == nullptr, k.closed == 1);
        send({mouseButton(false, middle.x, middle.y, SDL_BUTTON_RIGHT)});
        for (int i = 0; i < 130 && ads().overlay(); ++i) frame();   // the ads not closed end on time
        ASSERT_EQ(ads().overlay(), nullptr);
        ad->loadAd();
        frame();
    }
}

TEST_F(WindowAdRouting, GameHasItsInputBackOnceTheAdIsClosed) {
    showAd();
    // Pressed on the close box: the ad closes; the release, after it has gone, finds nothing held.
    send({mouseButton(true, closeBox.x, closeBox.y), finger(SDL_FINGERDOWN, middle.x, middle.y)});
    frame();
    ASSERT_EQ(ads().overlay(), nullptr);
    send({mouseButton(false, closeBox.x, closeBox.y), finger(SDL_FINGERUP, middle.x, middle.y)});
    frame();
    EXPECT_EQ(cornerClicks + middleClicks, 0);
    EXPECT_FALSE(input.GetMouseButton(0));

    send({mouseButton(true, middle.x, middle.y), mouseButton(false, middle.x, middle.y),
          finger(SDL_FINGERDOWN, closeBox.x, closeBox.y), finger(SDL_FINGERUP, closeBox.x, closeBox.y)});
    EXPECT_EQ(middleClicks, 1);
    EXPECT_EQ(cornerClicks, 1);
    send({mouseButton(true, 100, 100)});   // beside every button: the game's pointer
    frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(left, 0);
}

TEST_F(WindowAdRouting, DragAcrossTheAdTurnsNoCamera) {
    send({mouseMotion(700, 400, 60, 40)});
    frame();
    EXPECT_NE(input.GetAxis("Mouse X"), 0) << "without an ad the mouse looks around";
    showAd();
    send({mouseButton(true, 100, 100), mouseMotion(160, 140, 60, 40)});
    frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0);
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(WindowAdRouting, PressHeldFromBeforeTheAdIsLetGo) {
    send({mouseButton(true, 100, 100)});
    frame();
    ASSERT_TRUE(input.GetMouseButton(0));
    showAd();
    send({mouseButton(false, 100, 100)});
    frame();
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(WindowAdRouting, VideoIsClosedByItsBoxAndTakesOtherTapsSilently) {
    video().initialize("1234567");
    frame();
    std::vector<engine::ShowResult> results;
    video().show("video", {[&](engine::ShowResult r) { results.push_back(r); }});
    frame();
    send({mouseButton(true, middle.x, middle.y), mouseButton(false, middle.x, middle.y)});
    frame();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(middleClicks, 0);
    send({mouseButton(true, closeBox.x, closeBox.y), mouseButton(false, closeBox.x, closeBox.y)});
    frame();
    EXPECT_EQ(results, std::vector<engine::ShowResult>{engine::ShowResult::Skipped});
    EXPECT_EQ(cornerClicks, 0);
    EXPECT_EQ(video().overlay(), nullptr);
}

TEST_F(WindowAdRouting, VideoOverADisplayAdIsClosedFirst) {
    showAd();
    video().initialize("1234567");
    frame();
    video().show("video");
    ASSERT_NE(video().overlay(), nullptr);
    EXPECT_EQ(pressFullScreenAd(world, closeBox * glm::vec2(1, -1) + glm::vec2(0, 720)), AdPress::Closed);
    EXPECT_EQ(pressFullScreenAd(world, {640, 360}), AdPress::Covered) << "the video is on top: no click on the ad below";
    frame();
    EXPECT_EQ(video().overlay(), nullptr);
    EXPECT_NE(ads().overlay(), nullptr);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(pressFullScreenAd(world, {640, 360}), AdPress::Clicked);
}

TEST_F(WindowAdRouting, PressWithNoAdUpIsTheGames) {
    EXPECT_EQ(pressFullScreenAd(world, {640, 360}), AdPress::None);
    send({mouseButton(true, middle.x, middle.y), mouseButton(false, middle.x, middle.y)});
    EXPECT_EQ(middleClicks, 1);
}

// A banner at the top with a game button under it. A finger on the banner is the banner's:
// the adapter hears it opened and left the application, then closed on the player's
// return; the game button under it gets nothing, and a press beside the banner is the game's.
class BannerTaps : public WindowAdRouting {
protected:
    BannerTaps() {
        engine::DisplayAdsConfig c;
        c.banner.loadSeconds = 0;
        c.showSeconds = 2;
        ads().configure(c);
        const engine::ScreenRect r = engine::adViewRect(engine::AdSize::banner(), engine::AdPosition::Top, {1280, 720});
        onBanner = (r.min + r.max) * 0.5f;
        button(canvas("Game"), "UnderTheBanner", underClicks, onBanner - glm::vec2(640, 360), {600, 120});
        adapter.RequestBanner("banner", engine::AdSize::banner(), engine::AdPosition::Top);
        frame();
        frame();
        EXPECT_TRUE(adapter.bannerView->isVisible());
        log.clear();
    }
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        for (auto& t : log.texts())
            if (t.find("event received") != std::string::npos) out.push_back(t);
        return out;
    }
    engine::LogCapture log;
    ads::AdMob adapter{world};
    glm::vec2 onBanner{0};   // screen points, y up
    int underClicks = 0;
};

TEST_F(BannerTaps, ScriptedTapOnTheBannerIsTheBanners) {
    RunnerHooks hooks = engineHooks(world);
    hooks.tap(onBanner.x, onBanner.y);
    frame();
    EXPECT_EQ(adLines(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdLeftApplication event received"}));
    for (int i = 0; i < 130; ++i) frame();
    EXPECT_EQ(adLines().back(), "HandleAdClosed event received");
    EXPECT_EQ(underClicks, 0);
    hooks.tap(onBanner.x + 250, onBanner.y);   // beside the banner, still on the button
    EXPECT_EQ(underClicks, 1);
}

// In a window the drawn banner is met before the game under it, by the mouse and by touch.
TEST_F(BannerTaps, WindowPressOnTheDrawnBannerIsTheBanners) {
    struct Case {
        const char* what;
        std::function<std::vector<SDL_Event>(glm::vec2 at)> press;
    };
    const Case cases[] = {
        {"left button", [](glm::vec2 at) { return std::vector{mouseButton(true, at.x, at.y), mouseButton(false, at.x, at.y)}; }},
        {"touch with its mouse copy",
         [](glm::vec2 at) {
             return std::vector{finger(SDL_FINGERDOWN, at.x, at.y), mouseButton(true, at.x, at.y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                                finger(SDL_FINGERUP, at.x, at.y), mouseButton(false, at.x, at.y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)};
         }},
    };
    const glm::vec2 inView{onBanner.x, 720 - onBanner.y};   // window pixels, y down
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.clear();
        for (const SDL_Event& e : k.press(inView)) routing.handle(e);
        frame();
        frame();
        EXPECT_EQ(adLines(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdLeftApplication event received"}));
        EXPECT_EQ(underClicks, 0);
        for (int i = 0; i < 130; ++i) frame();   // the player comes back
        EXPECT_EQ(adLines().back(), "HandleAdClosed event received");
    }
    const glm::vec2 beside = inView + glm::vec2(250, 0);
    send({mouseButton(true, beside.x, beside.y), mouseButton(false, beside.x, beside.y)});
    EXPECT_EQ(underClicks, 1);
}

TEST_F(WindowAdRouting, ClosingTheWindowEndsTheRun) {
    EXPECT_FALSE(routing.closeRequested());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    routing.handle(e);
    EXPECT_TRUE(routing.closeRequested());
}

}  // namespace
}  // namespace shipyard
