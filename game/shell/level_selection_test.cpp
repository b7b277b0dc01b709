// LevelSelection: locks from the stored unlock (or all open in test mode), the play button
// per page, choosing a level (stored, please-wait, banner off, "LoadingScene"), back.
#include "game/shell/level_selection.h"

#include "engine/ui/scroll_snap.h"
#include "game/shell/preferences.h"
#include "game/shell/shell_test_fixture.h"

namespace game {
namespace {

using testing::ShellTest;

class LevelList : public ShellTest {
protected:
    // Forces the list to be visible from the start, whatever the caller passed, and leaves the
    // other options alone.
    void enterMenu(testing::MenuOptions options = {}) {
        options.levelsShown = true;
        writeScene("MainMenu", testing::menuScene(options));
        enter("MainMenu");
    }
    std::string level(int n) const { return "/Canvas/LevelSelection/Scroll/Level" + std::to_string(n); }
    engine::ScrollSnap& scroll() { return get<engine::ScrollSnap>("/Canvas/LevelSelection/Scroll"); }
    engine::Button& playButton() { return get<engine::Button>("/Canvas/LevelSelection/Play"); }
};

// One row serves three checks: the level buttons, the lock marks (its inverse) and the play button
// on the page of the same index.
struct LockCase {
    const char* name;
    int storedUnlock;   // 0: nothing stored (fresh install)
    bool test;
    std::vector<bool> pressable;   // per level button, and the play button per page
};

TEST(LevelLocks, ButtonsLockMarksAndPlayFollowTheHighestUnlockedLevel) {
    const LockCase cases[] = {
        {"unlocked up to 3", 3, false, {1, 1, 1, 0, 0, 0}},
        {"fresh install", 0, false, {1, 0, 0, 0, 0, 0}},
        {"test mode opens all", 1, true, {1, 1, 1, 1, 1, 1}},
        {"stored beyond the list", 9, false, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps one case's stored unlock out of the next; the fresh
        // install row depends on that, as it stores nothing.
        testing::ShellWorld w;
        if (c.storedUnlock) Preferences::Instance()->setLevelUnlock(c.storedUnlock);
        testing::MenuOptions options;
        options.levelsShown = true;
        options.test = c.test;
        w.writeScene("MainMenu", testing::menuScene(options));
        w.enter("MainMenu");
        std::vector<bool> pressable, locked, play;
        for (int i = 1; i <= 6; ++i) {
            const std::string path = "/Canvas/LevelSelection/Scroll/Level" + std::to_string(i);
            pressable.push_back(w.get<engine::Button>(path).interactable);
            locked.push_back(w.shown(path + "/Lock"));
        }
        auto& scroll = w.get<engine::ScrollSnap>("/Canvas/LevelSelection/Scroll");
        // The play button is set in Update(), so each page needs a frame before it is read. The
        // level buttons above were settled once, in Start().
        for (int page = 0; page < 6; ++page) {
            scroll.GoToScreen(page);
            w.frames();
            play.push_back(w.get<engine::Button>("/Canvas/LevelSelection/Play").interactable);
        }
        std::vector<bool> lockExpected;
        for (bool p : c.pressable) lockExpected.push_back(!p);
        EXPECT_EQ(pressable, c.pressable);
        EXPECT_EQ(locked, lockExpected);
        EXPECT_EQ(play, c.pressable);
        // The index is not capped at the list: 3 stored gives 2, 9 gives 8, and nothing stored
        // counts as level 1 and gives 0. Test mode ignores the store and gives 5 for six buttons.
        EXPECT_EQ(w.get<LevelSelection>("/Canvas/LevelSelection").level_unlocked,
                  c.test ? 5 : std::max(c.storedUnlock, 1) - 1);
    }
}

TEST_F(LevelList, LocksAreComputedOnceButPlayIsRecomputedEveryFrame) {
    Preferences::Instance()->setLevelUnlock(2);
    enterMenu();
    auto& list = get<LevelSelection>("/Canvas/LevelSelection");
    // Raised after Start() has run, so the list still holds index 1 from the stored 2. Page 3,
    // which is level 4, therefore stays locked for both buttons.
    Preferences::Instance()->setLevelUnlock(6);
    scroll().GoToScreen(3);
    frames();
    EXPECT_FALSE(get<engine::Button>(level(4)).interactable);
    EXPECT_FALSE(playButton().interactable);
    // Changing the field itself is what opens the page: 3 <= 3 holds on the next update.
    list.level_unlocked = 3;
    frames();
    EXPECT_TRUE(playButton().interactable);
}

struct PlayCase {
    int page;
    int storedLevel;
};

// Two pages check the step from page to level: page 0 stores 1 and page 2 stores 3.
TEST(LevelPlay, StoresThePageLevelShowsPleaseWaitHidesTheBannerAndOpensLoading) {
    for (const PlayCase c : {PlayCase{0, 1}, PlayCase{2, 3}}) {
        SCOPED_TRACE(c.page);
        testing::ShellWorld w;
        Preferences::Instance()->setLevelUnlock(6);
        // Puts a banner up first; without one, the later check that it is hidden would pass for
        // nothing.
        w.adManagerWithBanner();
        testing::MenuOptions options;
        options.levelsShown = true;
        w.writeScene("MainMenu", testing::menuScene(options));
        w.enter("MainMenu");
        EXPECT_FALSE(w.shown("/Canvas/PleaseWait"));
        EXPECT_TRUE(w.bannerShown());
        w.get<engine::ScrollSnap>("/Canvas/LevelSelection/Scroll").GoToScreen(c.page);
        // Set after entering, since the list's Start() puts the scale back to 1. Choosing a level
        // has to work with game time stopped.
        w.world.setTimeScale(0);
        w.get<LevelSelection>("/Canvas/LevelSelection").btnPlay();

        // Everything from here to the spinner is checked before a frame runs, so it must happen
        // inside btnPlay() itself. Only the scene load is given a frame.
        EXPECT_EQ(w.storedInt("level"), c.storedLevel);
        EXPECT_TRUE(w.shown("/Canvas/PleaseWait"));
        EXPECT_FALSE(w.bannerShown());
        EXPECT_EQ(w.sounds(), std::vector<std::string>{testing::kClick});
        EXPECT_TRUE(w.device().activityIndicatorRunning());
        EXPECT_EQ(w.device().activityIndicatorStyle(), engine::ActivityIndicatorStyle::large);
        w.frames();
        EXPECT_EQ(w.loaded().back(), "LoadingScene");
    }
}

// Presses the button instead of calling btnSelectLevel(), so the 4 has to come from the argument
// the scene holds for that button.
TEST_F(LevelList, LevelButtonPassesItsNumberThroughTheScene) {
    Preferences::Instance()->setLevelUnlock(6);
    enterMenu();
    press(level(4));
    EXPECT_EQ(storedInt("level"), 4);
    frames();
    EXPECT_EQ(loaded().back(), "LoadingScene");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(LevelList, EnteringTheListResetsTheTimeScale) {
    // Written without enterMenu(), which would show the list at once: its Start() would then run
    // before the scale is set to 0 and the reset would go unseen.
    writeScene("MainMenu", testing::menuScene());
    enter("MainMenu");
    world.setTimeScale(0);
    press("/Canvas/Buttons/btn_Play");   // the list's first frame comes now
    frames();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_TRUE(shown("/Canvas/LevelSelection"));
    EXPECT_FALSE(shown("/Canvas/PleaseWait"));
}

// The single click also shows that going back plays the sound once, through the menu's controller.
TEST_F(LevelList, BackClicksAndReturnsToTheMenuPanel) {
    enterMenu();
    press("/Canvas/LevelSelection/Back");
    EXPECT_TRUE(shown("/Canvas/MainMenu"));
    EXPECT_FALSE(shown("/Canvas/LevelSelection"));
    EXPECT_EQ(sounds(), std::vector<std::string>{testing::kClick});
}

// Leaves out the MainMenuUI that PlaySound() looks for. The level must still be stored and the
// loading scene opened, with one error for the one click.
TEST_F(LevelList, ClickWithoutMenuControllerIsAnErrorLineAndTheChoiceStillGoesThrough) {
    testing::MenuOptions options;
    options.withController = false;
    enterMenu(options);
    press(level(1));
    EXPECT_EQ(storedInt("level"), 1);
    // Fatal on a mismatch, because the next line reads errors()[0] and needs it to exist.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("no active MainMenuUI"), std::string::npos) << errors()[0];
    frames();
    EXPECT_EQ(loaded().back(), "LoadingScene");
}

}  // namespace
}  // namespace game
