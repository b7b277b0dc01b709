// Scene switching at the end of the frame, held background loads, kept objects.
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

using testing::ContentDir;
using testing::Panel;

constexpr double kFrame = 1.0 / 60;

// Keeps its object across loads; a later copy removes itself, as single instances do.
class Keeper : public Component {
public:
    static inline int copiesRemoved = 0;

protected:
    void Awake() override {
        for (auto* k : world().FindObjectsOfType<Keeper>(true))
            if (k != this && k->gameObject().keptAcrossLoads()) {
                ++copiesRemoved;
                world().Destroy(gameObject());
                return;
            }
        world().DontDestroyOnLoad(gameObject());
    }
};

// A single instance as the ad manager and the kept objects are: the copy that a reloaded
// scene brings destroys its own object, in Awake or in OnEnable. Every hook a copy gets
// after that is journalled.
class Single : public Component {
public:
    bool inOnEnable = false;   // remove the copy in OnEnable rather than Awake
    static inline std::vector<std::string> copyHooks;

    static void reflect(Reflect<Single>& r) { r.field("inOnEnable", &Single::inOnEnable); }

protected:
    void Awake() override {
        if (!inOnEnable) check();
    }
    void OnEnable() override {
        if (inOnEnable) check();
    }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }

private:
    void check() {
        for (auto* k : world().FindObjectsOfType<Single>(true))
            if (k != this && k->gameObject().keptAcrossLoads()) {
                copy_ = true;
                world().Destroy(gameObject());
                return;
            }
        world().DontDestroyOnLoad(gameObject());
    }
    void note(const char* hook) {
        if (copy_) copyHooks.push_back(hook);
    }
    bool copy_ = false;
};

// Asks for another scene as it wakes.
class LoadsOnAwake : public Component {
public:
    std::string next;
    static void reflect(Reflect<LoadsOnAwake>& r) { r.field("next", &LoadsOnAwake::next); }

protected:
    void Awake() override { world().service<SceneManager>().LoadScene(next); }
};

struct Fixture {
    ContentDir content;
    std::unique_ptr<World> world;
    SceneManager* scenes = nullptr;

    Fixture() {
        typeOf<Keeper>();
        typeOf<Single>();
        typeOf<LoadsOnAwake>();
        content.write("build.json", R"({"scenes": ["First", "Second"], "settings": {"bundleId": "x"}})");
        content.write("scenes/First.json", R"({"objects": [{"name": "One"}, {"name": "Manager", "components": [{"type": "Keeper"}]}]})");
        content.write("scenes/Second.json", R"({"objects": [{"name": "Two", "components": [{"type": "Panel"}]},
            {"name": "Manager", "components": [{"type": "Keeper"}]}]})");
        content.write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        world = std::make_unique<World>();
        scenes = &world->service<SceneManager>();
        EXPECT_TRUE(scenes->setContent(content.root));
        EXPECT_TRUE(scenes->loadNow("First"));
    }
};

TEST(SceneManager, SwitchHappensAtTheEndOfTheFrameThatAsked) {
    Fixture f;
    World& w = *f.world;
    EXPECT_EQ(f.scenes->currentName(), "First");
    EXPECT_EQ(f.scenes->currentBuildIndex(), 0);
    ASSERT_TRUE(f.scenes->LoadScene(1));
    EXPECT_NE(w.Find("/One"), nullptr);   // still the old scene until the frame ends
    w.frame(kFrame);
    EXPECT_EQ(w.Find("/One"), nullptr);
    SceneObject* two = w.Find("/Two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(f.scenes->currentName(), "Second");
    EXPECT_EQ(w.scenes().size(), 1u);
    auto loaded = w.service<Trace>().events("scene-loaded");
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.back()["name"], "Second");
}

TEST(SceneManager, KeptObjectSurvivesAndItsSecondCopyRemovesItself) {
    Fixture f;
    World& w = *f.world;
    Keeper::copiesRemoved = 0;
    Ref<SceneObject> first = w.Find("/Manager");
    ASSERT_TRUE(first);
    f.scenes->LoadScene("Second");
    w.frame(kFrame);
    w.frame(kFrame);
    EXPECT_TRUE(first);
    EXPECT_EQ(Keeper::copiesRemoved, 1);
    EXPECT_EQ(w.FindObjectsOfType<Keeper>(true).size(), 1u);
}

TEST(SceneManager, UnknownOrBrokenSceneLogsAndKeepsTheCurrentOne) {
    Fixture f;
    World& w = *f.world;
    LogCapture capture;
    EXPECT_FALSE(f.scenes->LoadScene("Nowhere"));
    EXPECT_FALSE(f.scenes->LoadScene(7));
    EXPECT_TRUE(f.scenes->LoadScene("Broken"));
    w.frame(kFrame);
    EXPECT_NE(w.Find("/One"), nullptr);
    EXPECT_EQ(f.scenes->currentName(), "First");
    auto errors = capture.errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("no scene \"Nowhere\""), std::string::npos);
    EXPECT_NE(errors[1].find("build index 7 is out of range"), std::string::npos);
    EXPECT_NE(errors[2].find("unknown component type \"Nope\""), std::string::npos);
}

TEST(SceneManager, HeldBackgroundLoadStopsAtNinetyPercentUntilAllowed) {
    Fixture f;
    World& w = *f.world;
    auto op = f.scenes->LoadSceneAsync("Second");
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    for (int i = 0; i < 30; ++i) w.frame(kFrame);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(w.Find("/One"), nullptr);
    EXPECT_EQ(w.Find("/Two"), nullptr);   // built off to the side, not yet visible
    op->allowSceneActivation = true;
    w.frame(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(w.Find("/One"), nullptr);
    EXPECT_NE(w.Find("/Two"), nullptr);
}

TEST(SceneManager, NewSceneAwakesAtSwitchAndStartsNextFrame) {
    Fixture f;
    World& w = *f.world;
    f.scenes->LoadScene("Second");
    w.frame(kFrame);
    Panel* p = w.Find("/Two")->GetComponent<Panel>();
    EXPECT_EQ(p->awakeSawCount, 3);
}

// The copy goes at the end of the frame of the switch that brought it, so it never starts,
// steps or updates; the kept first copy is untouched.
TEST(SceneSwitchTiming, CopyDestroyedAsItWakesGoesInTheFrameOfTheSwitch) {
    for (const bool inOnEnable : {false, true}) {
        SCOPED_TRACE(inOnEnable ? "destroyed in OnEnable" : "destroyed in Awake");
        Fixture f;
        World& w = *f.world;
        const std::string single = std::string(R"({"objects": [{"name": "Ads", "components": [{"type": "Single", "inOnEnable": )") +
                                   (inOnEnable ? "true" : "false") + "}]}]}";
        f.content.write("scenes/Menu.json", single);
        f.content.write("scenes/Level.json", single);
        ASSERT_TRUE(f.scenes->loadNow("Menu"));
        Ref<SceneObject> first = w.Find("/Ads");
        ASSERT_TRUE(first);
        Single::copyHooks.clear();
        w.frame(kFrame);
        f.scenes->LoadScene("Level");
        w.frame(kFrame);
        EXPECT_EQ(w.FindObjectsOfType<Single>(true).size(), 1u);   // already gone
        for (int i = 0; i < 5; ++i) w.frame(kFrame);
        EXPECT_EQ(Single::copyHooks, std::vector<std::string>{});
        EXPECT_TRUE(first);
        EXPECT_EQ(w.FindObjectsOfType<Single>(true).size(), 1u);
    }
}

TEST(SceneSwitchTiming, LoadAskedForAsANewSceneWakesHappensInThatFrame) {
    Fixture f;
    World& w = *f.world;
    f.content.write("scenes/Second.json", R"({"objects": [{"name": "Two", "components": [{"type": "LoadsOnAwake", "next": "Third"}]}]})");
    f.content.write("scenes/Third.json", R"({"objects": [{"name": "Three"}]})");
    f.scenes->LoadScene("Second");
    w.frame(kFrame);
    EXPECT_EQ(f.scenes->currentName(), "Third");
    EXPECT_NE(w.Find("/Three"), nullptr);
    EXPECT_EQ(w.Find("/Two"), nullptr);
    std::vector<std::string> loaded;
    for (auto& l : w.service<Trace>().events("scene-loaded")) loaded.push_back(l["name"]);
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(w.frameCount(), 1u);
}

// A scene that loads itself as it wakes would switch for ever in one frame: after a few
// switches the rest waits for the next frame, with one line saying why.
TEST(SceneSwitchTiming, EndlessChainOfSwitchesIsCutAtTheEndOfTheFrame) {
    Fixture f;
    World& w = *f.world;
    f.content.write("scenes/Loop.json", R"({"objects": [{"name": "L", "components": [{"type": "LoadsOnAwake", "next": "Loop"}]}]})");
    LogCapture log;
    f.scenes->LoadScene("Loop");
    w.frame(kFrame);
    auto switches = [&] { return w.service<Trace>().events("scene-loaded").size() - 1; };   // the first is First
    EXPECT_EQ(switches(), static_cast<std::size_t>(SceneManager::kMaxSwitchesPerFrame));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("\"Loop\" waits for the next frame"), std::string::npos) << log.errors()[0];
    w.frame(kFrame);
    EXPECT_EQ(switches(), 2u * SceneManager::kMaxSwitchesPerFrame);
}

// A held load that a later load replaces ends: done, cancelled, no scene, and what it had
// built goes unseen.
TEST(BackgroundLoad, HeldLoadCancelledByALaterLoadReportsCancelled) {
    struct Case {
        const char* name;
        std::function<void(SceneManager&)> later;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"a switch", [](SceneManager& s) { s.LoadScene("First"); }, "First"},
        {"another background load", [](SceneManager& s) { s.LoadSceneAsync("First"); }, "First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        World& w = *f.world;
        auto held = f.scenes->LoadSceneAsync("Second");
        held->allowSceneActivation = false;
        for (int i = 0; i < 10; ++i) w.frame(kFrame);
        ASSERT_FLOAT_EQ(held->progress(), 0.9f);
        ASSERT_FALSE(held->isDone());
        c.later(*f.scenes);
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        EXPECT_TRUE(held->isDone());
        EXPECT_TRUE(held->isCancelled());
        EXPECT_FALSE(held->activated());
        EXPECT_FALSE(held->hasFailed());
        held->allowSceneActivation = true;
        w.frame(kFrame);
        EXPECT_EQ(w.Find("/Two"), nullptr);
        EXPECT_EQ(f.scenes->currentName(), c.sceneAfter);
    }
}

// A load that cannot succeed ends too, failed, so nothing waits on it for ever.
TEST(BackgroundLoad, MissingOrBrokenSceneEndsFailed) {
    for (const char* scene : {"Nowhere", "Broken"}) {
        SCOPED_TRACE(scene);
        Fixture f;
        World& w = *f.world;
        LogCapture log;
        auto op = f.scenes->LoadSceneAsync(scene);
        for (int i = 0; i < 3; ++i) w.frame(kFrame);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(op->hasFailed());
        EXPECT_FALSE(op->activated());
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(f.scenes->failedLoads(), 1);
        EXPECT_EQ(f.scenes->currentName(), "First");
        EXPECT_NE(w.Find("/One"), nullptr);
    }
}

struct BigScene : Fixture {
    static constexpr int kRoots = 10, kChildren = 9;   // 100 objects

    BigScene() {
        nlohmann::json roots = nlohmann::json::array();
        for (int r = 0; r < kRoots; ++r) {
            nlohmann::json children = nlohmann::json::array();
            for (int c = 0; c < kChildren; ++c) children.push_back({{"name", "C" + std::to_string(c)}});
            roots.push_back({{"name", "R" + std::to_string(r)}, {"children", children}});
        }
        // The last root points at the first: references resolve once everything is built.
        roots.back()["components"] = {{{"type", "Panel"}, {"target", "/R0/C3"}}};
        content.write("scenes/Big.json", nlohmann::json{{"objects", roots}}.dump());
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        world->forEachObject([&](SceneObject& o) { out.push_back(o.path()); });
        return out;
    }
};

// Progress rises with the objects built, a budget's worth a frame, nothing of the scene
// visible until the switch; the switched scene is the one a load at once builds.
TEST(BackgroundLoad, BuildsAFewObjectsAFrameAndProgressFollows) {
    BigScene f;
    World& w = *f.world;
    ASSERT_TRUE(f.scenes->loadNow("Big"));
    const std::vector<std::string> builtAtOnce = f.paths();
    ASSERT_TRUE(f.scenes->loadNow("First"));

    f.scenes->setBuildBudget({10, 0});
    auto op = f.scenes->LoadSceneAsync("Big");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 12; ++i) {
        w.frame(kFrame);
        progress.push_back(op->progress());
        EXPECT_EQ(w.Find("/R0"), nullptr);
    }
    const std::vector<float> expected = {0.09f, 0.18f, 0.27f, 0.36f, 0.45f, 0.54f, 0.63f, 0.72f, 0.81f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5) << "frame " << i + 1;
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation = true;
    w.frame(kFrame);
    EXPECT_TRUE(op->activated());
    EXPECT_EQ(f.paths(), builtAtOnce);
    Panel* p = w.Find("/R9")->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target.get(), w.Find("/R0/C3"));
    EXPECT_TRUE(p->awakeSawTarget);
}

// Where frames run on the wall clock the budget is time: a tiny one still builds one object
// a frame, so the load goes on, over many frames.
TEST(BackgroundLoad, TimeBudgetBuildsAtLeastOneObjectAFrame) {
    BigScene f;
    World& w = *f.world;
    f.scenes->setBuildBudget({1 << 30, 1e-12});
    auto op = f.scenes->LoadSceneAsync("Big");
    w.frame(kFrame);
    EXPECT_NEAR(op->progress(), 0.009f, 1e-5);
    int frames = 1;
    while (!op->isDone() && frames < 500) {
        w.frame(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_TRUE(op->activated());
    EXPECT_NE(w.Find("/R9/C8"), nullptr);
}

// Cut off mid-build: the half-built scene goes unseen and the next load builds cleanly.
TEST(BackgroundLoad, LoadCancelledMidBuildLeavesNothingBehind) {
    BigScene f;
    World& w = *f.world;
    f.scenes->setBuildBudget({10, 0});
    auto op = f.scenes->LoadSceneAsync("Big");
    for (int i = 0; i < 4; ++i) w.frame(kFrame);
    ASSERT_NEAR(op->progress(), 0.36f, 1e-5);
    auto next = f.scenes->LoadSceneAsync("Big");
    EXPECT_TRUE(op->isCancelled());
    while (!next->isDone()) w.frame(kFrame);
    EXPECT_TRUE(next->activated());
    const auto paths = f.paths();
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [](const std::string& p) { return p.starts_with("/R"); }), 100);
}

}  // namespace
}  // namespace engine
