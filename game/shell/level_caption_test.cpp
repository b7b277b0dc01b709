// LevelCaption: the loading screen names the stored level and gives its tip.
#include "game/shell/level_caption.h"

#include "engine/ui/text.h"
#include "game/shell/preferences.h"
#include "game/shell/shell_test_fixture.h"

namespace game {
namespace {

using testing::ShellTest;

TEST_F(ShellTest, LevelCaptionNamesTheStoredLevelAndGivesItsTip) {
    struct Case {
        int level;
        const char* title;
        const char* tip;
    };
    const Case cases[] = {
        {1, "The harbour office", "Walk"},
        {3, "The dry dock", "Look"},
        {4, "The crane", "Walk"},          // three tips for four levels: the first again
        {5, "Loading", "Drive"},           // no name for it: the scene's own title stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Preferences::Instance()->setLevel(c.level);
        engine::SceneObject& root = world.CreateObject("Caption");
        root.SetActive(false);
        auto* title = world.CreateObject("Title").AddComponent<engine::Text>();
        auto* tip = world.CreateObject("Tip").AddComponent<engine::Text>();
        title->text = "Loading";
        auto* caption = root.AddComponent<LevelCaption>();
        caption->names = {"The harbour office", "The store", "The dry dock", "The crane"};
        caption->tips = {"Walk", "Drive", "Look"};
        caption->title = title;
        caption->tip = tip;
        root.SetActive(true);
        frames();
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(tip->text, c.tip);
        world.DestroyImmediate(root);
    }
}

}  // namespace
}  // namespace game
