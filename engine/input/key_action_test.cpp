// Key actions: the topmost one for a key runs, once a press; focus loss; the pointer lock.
#include "engine/input/key_action.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/pointer_lock.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

// Checks which KeyAction runs when several want the same key or the loss of focus, and that
// PointerLock components share one lock. The action helper makes every KeyAction append its
// object's name to ran, so ran lists the winners in order. The key tests build panels, send
// presses or focus changes through Input, step frames and compare that list.
constexpr double kFrame = 1.0 / 60;

class KeyActions : public testing::UiFixture {
protected:
    Input& input = world.service<Input>();
    std::vector<std::string> ran;

    // Returns the component so that a test can add more listeners or switch on onFocusLoss.
    KeyAction& action(SceneObject& on, const std::string& key = "Escape") {
        auto* k = on.AddComponent<KeyAction>();
        k->key.name = key;
        k->onPress.AddListener([this, &on] { ran.push_back(on.name()); });
        return *k;
    }
    // Panels share one rectangle, so only canvas sorting order and place in the hierarchy decide
    // which is in front.
    SceneObject& panel(SceneObject& parent, const std::string& name) {
        SceneObject& p = element(parent, name, {0, 0}, {1280, 720});
        p.AddComponent<Image>();
        return p;
    }
    // Two frames, because the down arrives in the first and the up in the second; the key is then
    // free for the next press.
    void press(const std::string& key) {
        input.keyPress(key);
        world.frame(kFrame);
        world.frame(kFrame);
    }
};

TEST_F(KeyActions, TheTopmostOneRuns) {
    SceneObject& menu = canvas("Menu");
    SceneObject& main = panel(menu, "Main");
    SceneObject& levels = panel(menu, "Levels");   // later in the hierarchy: in front
    action(main);
    action(levels);
    SceneObject& popups = canvas("Popups", 5);     // a higher sorting order is in front of all
    SceneObject& exit = panel(popups, "Exit");
    action(exit);
    SceneObject& loose = world.CreateObject("Loose");   // on no canvas: below every panel
    action(loose);

    press("Escape");
    EXPECT_EQ(ran, std::vector<std::string>{"Exit"});
    // Hiding the winner disables its KeyAction, so each further press falls to the next in rank:
    // Levels, Main and finally Loose.
    exit.SetActive(false);
    press("Escape");
    levels.SetActive(false);
    press("Escape");
    main.SetActive(false);
    press("Escape");
    EXPECT_EQ(ran, (std::vector<std::string>{"Exit", "Levels", "Main", "Loose"}));
    press("P");
    EXPECT_EQ(ran.size(), 4u) << "another key runs none of them";
}

TEST_F(KeyActions, APressRunsOneActionEvenWhenTheWinnerBringsUpAnother) {
    // Escape pauses; the pause screen's own Escape resumes. One press must not do both.
    SceneObject& ui = canvas("Canvas");
    SceneObject& play = panel(ui, "GamePlay");
    SceneObject& pause = panel(ui, "Pause");
    pause.SetActive(false);
    // This switches the pause panel on while Escape still counts as just pressed. KeyActionStack
    // keeps its choice for the rest of the frame, so the pause panel's action is not the winner
    // even if its Update runs in that frame.
    action(play).onPress.AddListener([&] {
        play.SetActive(false);
        pause.SetActive(true);
        world.setTimeScale(0);
    });
    action(pause).onPress.AddListener([&] {
        pause.SetActive(false);
        play.SetActive(true);
        world.setTimeScale(1);
    });
    press("Escape");
    EXPECT_EQ(ran, std::vector<std::string>{"GamePlay"});
    EXPECT_TRUE(pause.activeSelf());
    press("Escape");   // at time scale 0
    EXPECT_EQ(ran, (std::vector<std::string>{"GamePlay", "Pause"}));
    EXPECT_TRUE(play.activeSelf());
    EXPECT_EQ(world.timeScale(), 1);
}

TEST_F(KeyActions, FocusLossRunsTheTopmostOfThoseThatAskForIt) {
    SceneObject& ui = canvas("Canvas");
    SceneObject& play = panel(ui, "GamePlay");
    SceneObject& help = panel(ui, "Help");   // in front, but does not pause on focus loss
    // With an empty key this one competes for focus loss only, while Help competes for Escape
    // only, so being in front does not win Help the focus loss.
    action(play, "").onFocusLoss = true;
    action(help);
    input.setFocused(false);
    world.frame(kFrame);
    // A second frame without focus must not run the action again.
    world.frame(kFrame);
    EXPECT_EQ(ran, std::vector<std::string>{"GamePlay"});
    input.setFocused(true);
    world.frame(kFrame);
    press("Escape");
    EXPECT_EQ(ran, (std::vector<std::string>{"GamePlay", "Help"})) << "a key of \"\" takes no key";
}

TEST_F(KeyActions, PointerLockIsHeldWhileAnyHolderIsOn) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    a.AddComponent<PointerLock>();
    b.AddComponent<PointerLock>();
    EXPECT_TRUE(input.pointerLocked());
    a.SetActive(false);
    // The first holder to go must not free the pointer for the other; only the last one does. No
    // frame is stepped, as the lock follows SetActive directly.
    EXPECT_TRUE(input.pointerLocked());
    b.SetActive(false);
    EXPECT_FALSE(input.pointerLocked());
    a.SetActive(true);
    EXPECT_TRUE(input.pointerLocked());
}

}  // namespace
}  // namespace engine
