// Scene switching at the end of the frame, held background loads, kept objects.
#include "engine/scene/scene_manager.h"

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

struct Fixture {
    ContentDir content;
    std::unique_ptr<World> world;
    SceneManager* scenes = nullptr;

    Fixture() {
        typeOf<Keeper>();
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

}  // namespace
}  // namespace engine
