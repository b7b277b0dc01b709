// game/shell/shell_test_fixture.h
// A fresh world per test with a content folder of small shell scenes (splash, a main menu
// with its panels, level list and one button per menu operation, loading scenes, a
// gameplay stand-in), an in-memory preferences store, the trace and the log; an ad manager
// with a banner on request.
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/mediation/morva_sdk_fixture.h"
#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/register_types.h"
#include "engine/audio/wav_test_files.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/log/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/display_ads.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register_types.h"
#include "game/shell/dont_destroy_on_load.h"
#include "game/shell/register_types.h"
#include "game/shell/stay_awake.h"

namespace game::testing {

using nlohmann::json;

// Builds scenes as JSON, writes them to a content folder and plays them in a world. object() and
// call() make the pieces that menuScene() and loadingScene() put together. ShellWorld registers
// the component types, writes the files and gives the folder to the scene manager. A test then
// enters a scene, presses buttons, runs frames, and reads the outcome from object states, the
// store and the trace.
constexpr double kFrame = 1.0 / 60;
inline const char* kClick = "audio/click.wav";

// The operations of the menu controller, each with a button bound to it in the test menu.
inline const std::vector<std::string> kMenuOps = {"btn_Play",     "btn_help",       "btn_help_Back",
                                                  "btn_More_Fun", "btn_rate_Now",   "btn_rate_Later",
                                                  "btn_Exit",     "btn_Exit_Yes",   "btn_Exit_No"};

struct MenuOptions {
    bool levelsShown = false;   // the level panel active at load, so it starts with the scene
    bool test = false;
    int levelCount = 6;
    // When false, the controller and its buttons are both left out, as the buttons' calls name
    // "/MenuController" as their target.
    bool withController = true;
};

// Writes "children" only when there are some and "active" only when it is false.
inline json object(const std::string& name, json components = json::array(), json children = json::array(),
                   bool active = true) {
    if (components.is_null()) components = json::array();   // a bare {} from the caller
    json o = {{"name", name}, {"components", std::move(components)}};
    if (!children.is_null() && !children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}

// One entry of a button's "onClick" list: the object's path, the component on it and the operation
// to call. The caller may add an "arg" afterwards, as the level buttons do.
inline json call(const std::string& target, const std::string& component, const std::string& op) {
    return {{"target", target}, {"component", component}, {"op", op}};
}

inline json menuScene(const MenuOptions& m = {}) {
    json levelButtons = json::array(), levelPaths = json::array();
    // Levels count from 1, and name, argument and path share the number: the sixth button is
    // "Level6", passes 6 and lies at "/Canvas/LevelSelection/Scroll/Level6".
    for (int i = 1; i <= m.levelCount; ++i) {
        const std::string name = "Level" + std::to_string(i);
        json click = call("/Canvas/LevelSelection", "LevelSelection", "btnSelectLevel");
        click["arg"] = i;
        levelButtons.push_back(object(name, {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", {click}}}},
                                      {object("Lock", {{{"type", "Image"}}})}));
        levelPaths.push_back("/Canvas/LevelSelection/Scroll/" + name);
    }
    // The references are absolute paths and must match the nesting built here and in the Canvas
    // object below; renaming or moving an object means changing its path too.
    json levelSelection = object(
        "LevelSelection",
        {{{"type", "LevelSelection"},
          {"pleaseWait", "/Canvas/PleaseWait"},
          {"mainMenu", "/Canvas/MainMenu"},
          {"levelSelection", "/Canvas/LevelSelection"},
          {"levels", levelPaths},
          {"play", "/Canvas/LevelSelection/Play"},
          {"scroll", "/Canvas/LevelSelection/Scroll"},
          {"test", m.test}}},
        {object("Scroll", {{{"type", "ScrollSnap"}, {"pages", m.levelCount}}}, levelButtons),
         object("Play", {{{"type", "Image"}}, {{"type", "Button"}}}),
         object("Back", {{{"type", "Image"}},
                         {{"type", "Button"}, {"onClick", {call("/Canvas/LevelSelection", "LevelSelection", "btn_back")}}}})},
        m.levelsShown);

    // Stays empty without a controller; object() then gives "Buttons" no children.
    json menuButtons = json::array();
    if (m.withController)
        for (const auto& op : kMenuOps)
                menuButtons.push_back(object(op, {{{"type", "Image"}},
                                              {{"type", "Button"}, {"onClick", {call("/MenuController", "MainMenuUI", op)}}}}));

    json objects = json::array();
    if (m.withController)
        objects.push_back(object("MenuController", {{{"type", "MainMenuUI"},
                                                     {"BtnClickClip", kClick},
                                                     {"MainMenu", "/Canvas/MainMenu"},
                                                     {"panelLevel", "/Canvas/LevelSelection"},
                                                     {"helpScreen", "/Canvas/Help"},
                                                     {"exit_Panel", "/Canvas/Exit"},
                                                     {"rate_Us_Panel", "/Canvas/RateUs"}}}));
    // "MainMenu" is active exactly when the level panel is not. "Help" and "Exit" start inactive,
    // while "RateUs" and "PleaseWait" start active.
    objects.push_back(object("Canvas", {{{"type", "Canvas"}}},
                             {object("MainMenu", {}, {}, !m.levelsShown), levelSelection,
                              object("Help", {}, {}, false), object("Exit", {}, {}, false), object("RateUs"),
                              object("PleaseWait"), object("Buttons", {}, menuButtons)}));
    return {{"objects", objects}};
}

struct LoadingOptions {
    bool bar = true;
    bool black = true;
    std::string level = "Gameplay";
    float wait = 1;
};

inline json loadingScene(const LoadingOptions& o = {}) {
    json loading = {{"type", "LoadingScene"}, {"level", o.level}, {"wait_after_loading", o.wait}};
    // Without bar or black only the component's reference is missing; the "Bar" and "Black"
    // objects are in the scene either way.
    if (o.bar) loading["load"] = "/Canvas/Bar";
    if (o.black) loading["blackscreen"] = "/Canvas/Black";
    return {{"objects",
             {object("Loading", {loading}),
              object("Canvas", {{{"type", "Canvas"}}},
                     {object("Bar", {{{"type", "Image"}, {"fillAmount", 0}}}),
                      object("Black", {{{"type", "Image"}, {"color", {0, 0, 0, 0}}}})})}}};
}

struct ShellWorld : ads::testing::SdkWorld {
    // The base class is constructed first, so world already exists when this is bound.
    engine::PrefsStore& store = world.service<engine::Prefs>().store();   // in memory

    ShellWorld() {
        // Types have to be registered before the first scene loads, because the scene files name
        // them as strings.
        engine::registerAudioTypes();
        engine::registerUiTypes();
        registerShellTypes();
        // These two keep state that outlasts a world. If StayAwake still counted as created, its
        // Awake in the next test would destroy the object instead of keeping it.
        DontDestroyOnLoad::resetForTests();
        StayAwake::resetForTests();
        const auto wav = engine::testing::silentWav(0.2);
        // The folder must exist first, since ofstream creates files but no directories.
        std::filesystem::create_directories(content.root / "audio");
        // The stream is a temporary, closed at the end of the statement, so the clip is complete
        // on disk before anything loads it.
        std::ofstream(content.root / kClick, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        content.write("build.json", R"({"scenes": ["Splash", "MainMenu", "LoadingScene", "Gameplay"]})");
        content.write("scenes/Splash.json", R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScene"}]}]})");
        content.write("scenes/Gameplay.json", R"({"objects": [{"name": "Level"}]})");
        writeScene("MainMenu", menuScene());
        writeScene("LoadingScene", loadingScene());
        // Handed over last, when build.json and the scenes have been written.
        scenes().setContent(content.root);
    }
    // The clip cache is not part of the world, so it is emptied here to keep one test's clips from
    // reaching the next.
    ~ShellWorld() { engine::AudioClipCache::clear(); }

    // Call it before enter() to play a scene with other options than the constructor's defaults.
    void writeScene(const std::string& name, const json& scene) { content.write("scenes/" + name + ".json", scene.dump()); }
    engine::SceneManager& scenes() { return world.service<engine::SceneManager>(); }
    engine::Device& device() { return world.service<engine::Device>(); }

    // Loads the scene now and runs its first frame (Start).
    void enter(const std::string& name) {
        // A failed ASSERT leaves only enter(), not the calling test, which goes on after it.
        ASSERT_TRUE(scenes().loadNow(name)) << name;
        frames();
    }

    // An ad manager with a banner, shown, as a menu visit leaves it.
    ads::MorvaSdk& adManagerWithBanner() {
        ads::MorvaSdk& m = sdk({}, [](ads::MorvaSdk& s) { s.admobBanner = true; });
        m.ShowBanner();
        frames();
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(bannerShown());
        return m;
    }
    bool bannerShown() const {
        // The service may not exist, and then no banner is shown.
        auto* ads = world.findService<engine::DisplayAds>();
        return ads && !ads->visibleViews().empty();
    }

    // Rounds to whole frames, so that a product just under a whole number loses none: 3.1 seconds
    // are 186 frames.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* o = world.Find(path);
        // Throws rather than returning null, so a mistyped path ends the test with the path in the
        // message.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = find(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // The object's own flag: it can be true while a parent is inactive.
    bool shown(const std::string& path) { return find(path).activeSelf(); }
    // Invokes the listeners directly, without pointer input, so the button need not be visible or
    // within reach.
    void press(const std::string& path) { get<engine::Button>(path).onClick.Invoke(); }

    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (auto& e : traced("sound")) out.push_back(e["clip"]);
        return out;
    }
    // Scenes switched to, in order.
    std::vector<std::string> loaded() const {
        std::vector<std::string> out;
        for (auto& e : traced("scene-loaded")) out.push_back(e["name"]);
        return out;
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (auto& e : traced("url-opened")) out.push_back(e["url"]);
        return out;
    }
    // -1 marks a key that was never stored, which a stored 0 could not be told from otherwise.
    int storedInt(const std::string& key) const { return store.getInt(key, -1); }
    std::vector<std::string> errors() const { return log.errors(); }
};

// GoogleTest constructs a new object for each test, so world, store and scene files are set up
// anew every time.
class ShellTest : public ::testing::Test, public ShellWorld {};

}  // namespace game::testing
