// The level flow controller: the first frame, the counter and statement panel, pause, the
// two ends of a level and which one wins, the unlock rule, and the scene changes.
#include "game/mission/game_manager.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/log/trace.h"
#include "engine/packages/hud_markers.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/tween/ease.h"
#include "game/mission/level_manager.h"
#include "game/mission/mission_test_fixture.h"
#include "game/shell/preferences.h"

namespace game {
namespace {

// Adds to the mission fixture what scene changes and the unlock rule need: a content folder with
// three empty scenes, a level list of any length, stored progress, and readers for the traced
// loads and the active screens.
class GameManagerTest : public testing::MissionFixture {
protected:
    engine::testing::ContentDir content;

    // The scenes hold no objects; they only give a scene change a target of the right name.
    GameManagerTest() {
        content.write("build.json", R"({"scenes": ["MainMenu", "LoadingScene", "Gameplay"]})");
        for (const char* s : {"MainMenu", "LoadingScene", "Gameplay"})
            content.write(std::string("scenes/") + s + ".json", R"({"objects": []})");
        world.service<engine::SceneManager>().setContent(content.root);
    }

    // A bootstrap whose Levels has `levels` entries; the gameplay scene's level count.
    void levels(int n) {
        auto* lm = world.CreateObject("LevelManager").AddComponent<LevelManager>();
        for (int i = 0; i < n; ++i) lm->Levels.emplace_back(&world.CreateObject("Level" + std::to_string(i + 1)));
        // Level roots start inactive; the bootstrap activates one of them on its first frame.
        for (auto& root : lm->Levels) root->SetActive(false);
    }

    // Call this before the first frames(): the bootstrap reads the stored level there, and
    // replaces a number outside its list with 1.
    void stored(int level, int unlock) {
        auto p = Preferences::Instance();
        p->setLevel(level);
        p->setLevelUnlock(unlock);
    }

    // Names of the scenes loaded so far, oldest first. Without a trace service the list is empty,
    // just as when nothing was loaded.
    std::vector<std::string> sceneLoads() const {
        std::vector<std::string> out;
        if (const auto* trace = world.findService<engine::Trace>())
            for (auto& e : trace->events("scene-load")) out.push_back(e["name"]);
        return out;
    }

    // Reads each panel's own active flag, in the order that Screens literals are written in.
    std::vector<bool> screens() const {
        return {gamePlay->activeSelf(), pause->activeSelf(), gameOver->activeSelf(), levelComplete->activeSelf()};
    }
    using Screens = std::vector<bool>;   // game play, pause, game over, level complete
};

TEST_F(GameManagerTest, FirstFrameResetsTimeAndAudioHidesPleaseWaitAndFadesIn) {
    // Both values are set wrong before the first frame, so that the frame has something to reset.
    world.setTimeScale(0.3);
    engine::AudioListener::setPause(true);
    frames();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_FALSE(pleaseWait->activeSelf());
    EXPECT_EQ(screens(), (Screens{true, false, false, false})) << "the scene's start screens are left as authored";
    // The black is partly clear after half a second and fully clear after about 1.1 s, so the fade
    // must end between the two.
    run(0.5);
    EXPECT_GT(black->color.w, 0);
    EXPECT_LT(black->color.w, 1);
    run(0.6);
    EXPECT_FLOAT_EQ(black->color.w, 0);
}

TEST_F(GameManagerTest, PercentageWritesReportsAndTotalAsDigits) {
    gm->Percentage(2, 5);
    EXPECT_EQ(counted->text, "2");
    EXPECT_EQ(needed->text, "5");
    // A negative count is written as it is, not clamped to zero.
    gm->Percentage(-1, 12);
    EXPECT_EQ(counter(), (std::vector<std::string>{"-1", "12"}));
}

TEST_F(GameManagerTest, StatementDropsInWithABounceAndLiftsOutBackingOffFirst) {
    gm->SetStatement("Weld the keel");
    EXPECT_EQ(statement->text, "Weld the keel");
    gm->ShowMissionStatement();
    // Out-bounce nearly reaches the end at 1/2.75 of its time (about 0.55 s), then bounces
    // back a quarter of the way before settling; out-quad would never turn back.
    bool nearEnd = false;
    // Starts far below any real position: if the panel never gets near the end, the check against
    // -300 fails instead of passing by accident.
    float highestAfter = -1e9f;
    for (int i = 0; i < 95; ++i) {
        frames();
        const float y = statementPanel->anchoredPosition.y;
        // The height is taken before the flag is updated, so the frame that first passes -430 does
        // not count, only the frames after it.
        if (nearEnd) highestAfter = std::max(highestAfter, y);
        nearEnd = nearEnd || y < -430;
    }
    // On a drop from 500 to -500, a quarter of the way back is 250, which puts the rebound near
    // -250. A curve that never turned back would stay below -430.
    EXPECT_GT(highestAfter, -300);
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementShownY);

    gm->HideMissioStatement();
    // Starts at the shown position, so it can only drop below -500 if the panel really moves down
    // before it lifts.
    float lowest = statementPanel->anchoredPosition.y;
    for (int i = 0; i < 32; ++i) {
        frames();
        lowest = std::min(lowest, statementPanel->anchoredPosition.y);
    }
    EXPECT_LT(lowest, GameManager::kStatementShownY) << "in-back first moves away from its target";
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementHiddenY);
}

TEST_F(GameManagerTest, HidingInterruptsADropThatIsStillRunning) {
    gm->ShowMissionStatement();
    // The drop takes about 1.5 s, so it is still well under way when the hide begins.
    run(0.3);
    gm->HideMissioStatement();
    run(0.6);
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementHiddenY);
    // Long enough for the drop to have reached its end, had it gone on; a surviving drop would
    // pull the panel back to -500 here.
    run(1);
    EXPECT_FLOAT_EQ(statementPanel->anchoredPosition.y, GameManager::kStatementHiddenY) << "the drop was killed";
}

TEST_F(GameManagerTest, PauseStopsTimeAndSwapsPanelsResumeUndoesIt) {
    // The first frame resets the time scale, so it has to pass before the pause is tested.
    frames();
    gm->btn_pause();
    EXPECT_EQ(world.timeScale(), 0);
    EXPECT_EQ(screens(), (Screens{false, true, false, false}));
    // Set between pause and resume, so a resume that cleared it would be caught below.
    engine::AudioListener::setPause(true);
    gm->btn_resume();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_EQ(screens(), (Screens{true, false, false, false}));
    EXPECT_TRUE(engine::AudioListener::pause()) << "the global audio pause is not touched";
}

// One action on a running level, and whether the marker layer should still be drawing afterwards.
struct MarkerCase {
    const char* name;
    std::function<void(GameManager&)> act;
    bool drawing;
};

class HudMarkerSwitch : public GameManagerTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(HudMarkerSwitch, FollowsPauseResumeAndTheLevelsEnd) {
    // The layer must exist before the action, because the drawing switch does nothing when it
    // finds no layer.
    auto* markers = world.CreateObject("HudMarkers").AddComponent<engine::HudMarkers>();
    levels(5);
    frames();
    GetParam().act(*gm);
    EXPECT_EQ(markers->render, GetParam().drawing);
}

INSTANTIATE_TEST_SUITE_P(
    GameManager, HudMarkerSwitch,
    ::testing::Values(MarkerCase{"Pause", [](GameManager& g) { g.btn_pause(); }, false},
                      MarkerCase{"Resume", [](GameManager& g) { g.btn_pause(); g.btn_resume(); }, true},
                      MarkerCase{"GameOver", [](GameManager& g) { g.GameOver(); }, false},
                      MarkerCase{"LevelComplete", [](GameManager& g) { g.LevelComplete(); }, false},
                      // A completion after the game over shows nothing but still hides the markers.
                      MarkerCase{"LevelCompleteAfterGameOver",
                                 [](GameManager& g) {
                                     g.GameOver();
                                     // The game over has already switched drawing off. Turning it
                                     // on again by hand makes the final false prove that
                                     // LevelComplete switches it off itself.
                                     engine::HudMarkers::instance()->render = true;
                                     g.LevelComplete();
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The level count and stored progress before a completion, then the unlocked level and the next
// button's state after it. With 5 levels, finishing 2 while 2 is unlocked gives 3; finishing 1
// while 3 is unlocked leaves 3; finishing 5 leaves 5 and hides the button.
struct UnlockCase {
    int levels, level, unlock;
    int unlockAfter;
    bool nextShown;
};

class UnlockRule : public GameManagerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRule, CompletingTheHighestUnlockedLevelRaisesIt) {
    const UnlockCase c = GetParam();
    levels(c.levels);
    stored(c.level, c.unlock);
    frames();
    gm->LevelComplete();
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), c.unlockAfter);
    // Completing a level raises only the unlocked level; the stored level moves on when the player
    // presses next.
    EXPECT_EQ(Preferences::Instance()->Level(), c.level);
    EXPECT_EQ(screens(), (Screens{false, false, false, true})) << "the screens switch inside the call";
    EXPECT_EQ(next->activeSelf(), c.nextShown);
    EXPECT_EQ(count("Level Complete Fun"), 1);
    EXPECT_EQ(count("Level Complete"), 1);
}

INSTANTIATE_TEST_SUITE_P(GameManager, UnlockRule,
                         ::testing::Values(UnlockCase{5, 2, 2, 3, true},    // the highest: unlocks the next
                                           UnlockCase{5, 1, 3, 3, true},    // below the highest: nothing
                                           UnlockCase{5, 5, 5, 5, false},   // the last level
                                           UnlockCase{5, 4, 4, 5, true}),
                         [](const auto& info) {
                             const UnlockCase& c = info.param;
                             // Gives names such as Level2Of5Unlocked2. Test names must be unique,
                             // so two cases may not share all three numbers.
                             return "Level" + std::to_string(c.level) + "Of" + std::to_string(c.levels) + "Unlocked" +
                                    std::to_string(c.unlock);
                         });

TEST_F(GameManagerTest, UnlockRunsOncePerSceneHoweverOftenLevelCompleteIsCalled) {
    levels(5);
    stored(2, 2);
    frames();
    gm->LevelComplete();
    // Level 3 is now both stored and the highest unlocked, so a second completion that ran the
    // rule again would raise the unlock to 4.
    Preferences::Instance()->setLevel(3);
    gm->LevelComplete();
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), 3);
    EXPECT_EQ(count("Level Complete Fun"), 1);
}

TEST_F(GameManagerTest, GameOverThenLevelCompleteShowsOnlyGameOverAndUnlocksNothing) {
    levels(5);
    stored(2, 2);
    frames();
    // Drops the start-up messages, so the exact list below holds only what the two calls wrote.
    log.clear();
    gm->GameOver();
    gm->LevelComplete();
    EXPECT_EQ(screens(), (Screens{false, false, true, false}));
    EXPECT_TRUE(gm->isOver);
    // Both flags end up true whichever end comes first, so the flags alone do not tell who won;
    // the screens do.
    EXPECT_TRUE(gm->isCompleted);
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), 2);
    // "Level Complete Fun" is written even for a completion that lost, while "Level Complete"
    // appears only when the completion wins.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Game Over Fun", "Level Complete Fun"}));
}

TEST_F(GameManagerTest, LevelCompleteThenGameOverKeepsTheCompleteScreen) {
    levels(5);
    stored(2, 2);
    frames();
    log.clear();
    gm->LevelComplete();
    gm->GameOver();
    EXPECT_EQ(screens(), (Screens{false, false, false, true}));
    EXPECT_TRUE(gm->isOver);
    // The unlock was raised when the level was won, and the later loss does not take it back.
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), 3);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Level Complete Fun", "Level Complete", "Game Over Fun"}));
}

TEST_F(GameManagerTest, ScheduledLevelCompleteLosesToAGameOverBeforeIt) {
    levels(5);
    stored(2, 2);
    frames();
    gm->LevelComplete(2);
    run(1);
    gm->GameOver();
    EXPECT_EQ(screens(), (Screens{false, false, true, false}));
    // Takes the clock to 2.1 s, past the completion scheduled for 2 s.
    run(1.1);
    EXPECT_TRUE(gm->isCompleted) << "the scheduled completion still records its flag";
    EXPECT_EQ(screens(), (Screens{false, false, true, false}));
    EXPECT_EQ(Preferences::Instance()->LevelUnlock(), 2);
    EXPECT_EQ(count("Level Complete"), 0);
}

TEST_F(GameManagerTest, ScheduledLevelCompleteWaitsWhileThePauseLasts) {
    levels(5);
    frames();
    gm->LevelComplete(2);
    run(1);
    gm->btn_pause();
    // These five seconds must not count towards the delay: 1 s before the pause plus 0.9 s after
    // it is 1.9 s, still short of 2, and the last 0.2 s passes it.
    run(5);
    EXPECT_FALSE(gm->isCompleted);
    gm->btn_resume();
    run(0.9);
    EXPECT_FALSE(gm->isCompleted);
    run(0.2);
    EXPECT_TRUE(gm->isCompleted);
    EXPECT_TRUE(levelComplete->activeSelf());
}

TEST_F(GameManagerTest, ScheduledGameOverComesAfterItsTime) {
    frames();
    gm->GameOver(1.5f);
    run(1.4);
    EXPECT_FALSE(gm->isOver);
    run(0.2);
    EXPECT_EQ(screens(), (Screens{false, false, true, false}));
}

TEST_F(GameManagerTest, RepeatedGameOverIsIgnored) {
    frames();
    gm->GameOver();
    // Hidden by hand, so a second game over that showed the screen again would be noticed.
    gameOver->SetActive(false);
    gm->GameOver();
    EXPECT_FALSE(gameOver->activeSelf());
    EXPECT_EQ(count("Game Over Fun"), 1);
}

// A sequence of calls, the reason line it should leave, and whether the level counts as lost. A
// reason set ahead is written at once, even when no loss follows.
struct ReasonCase {
    const char* name;
    std::function<void(GameManager&)> play;
    const char* shown;   // the game-over screen's reason line afterwards
    bool over;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ReasonCase.
// Failures then show the case name instead of raw bytes.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class GameOverReason : public GameManagerTest, public ::testing::WithParamInterface<ReasonCase> {};

// The reason line never changes under the player once an end is on screen.
TEST_P(GameOverReason, TheFirstEndDecidesWhatTheScreenSays) {
    // The reason line is optional and is wired here, before the first frame; the test after this
    // suite does without it.
    engine::Text* reason = panel(*gameOver, "Reason", true).AddComponent<engine::Text>();
    gm->txtReason = reason;
    frames();
    GetParam().play(*gm);
    EXPECT_EQ(reason->text, GetParam().shown);
    EXPECT_EQ(gm->isOver, GetParam().over);
    // This shortcut holds because no case completes the level after losing it. Such a case would
    // set isCompleted while the game-over screen stays up, and would need its own expectation.
    EXPECT_EQ(gameOver->activeSelf(), GetParam().over && !gm->isCompleted);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, GameOverReason,
    ::testing::Values(
        ReasonCase{"GivenWithTheEnd", [](GameManager& g) { g.GameOver("Out of bullets."); }, "Out of bullets.", true},
        ReasonCase{"SetAheadForALaterEnd",
                   [](GameManager& g) {
                       g.SetGameOverReason("The lions got you.");
                       g.GameOver();
                   },
                   "The lions got you.", true},
        ReasonCase{"ALaterLossKeepsTheFirst",
                   [](GameManager& g) {
                       g.GameOver("The lions got you.");
                       g.GameOver("Out of bullets.");
                       g.SetGameOverReason("Something else.");
                   },
                   "The lions got you.", true},
        ReasonCase{"NotAfterTheLevelWasWon",
                   [](GameManager& g) {
                       // The win comes first, so the loss still sets isOver but brings up neither
                       // its screen nor its reason.
                       g.LevelComplete();
                       g.GameOver("Out of bullets.");
                   },
                   "", true},
        ReasonCase{"OnlyAheadNoEnd", [](GameManager& g) { g.SetGameOverReason("The lions got you."); },
                   "The lions got you.", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, AReasonWithoutAReasonLineStillEndsTheLevel) {
    frames();
    gm->GameOver("Out of bullets.");
    EXPECT_EQ(screens(), (Screens{false, false, true, false}));
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

struct NextCase {
    int level;
    int levelAfter;
};

class NextButton : public GameManagerTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextButton, RaisesTheStoredLevelBelowTheLastAndLoadsTheLoadingScene) {
    levels(5);
    // All five levels are unlocked, so only the length of the list can hold the number back: 4
    // becomes 5, and 5 stays 5.
    stored(GetParam().level, 5);
    frames();
    gm->btn_Next();
    EXPECT_EQ(Preferences::Instance()->Level(), GetParam().levelAfter);
    EXPECT_TRUE(pleaseWait->activeSelf());
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"LoadingScene"}));
}

INSTANTIATE_TEST_SUITE_P(GameManager, NextButton, ::testing::Values(NextCase{1, 2}, NextCase{4, 5}, NextCase{5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level) + "Of5"; });

TEST_F(GameManagerTest, ReplayLoadsTheLoadingSceneWithTheSameLevel) {
    levels(5);
    // Level 3 is not the last, so a replay that wrongly moved on would show up as 4.
    stored(3, 3);
    frames();
    gm->btn_Replay();
    EXPECT_EQ(Preferences::Instance()->Level(), 3);
    EXPECT_TRUE(pleaseWait->activeSelf());
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"LoadingScene"}));
}

TEST_F(GameManagerTest, MainMenuResetsTimeAndLoadsHalfASecondBehindPleaseWait) {
    frames();
    // Starts from a paused game with time scale 0, so the reset to 1 can be seen.
    gm->btn_pause();
    gm->btn_MainMenu();
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_TRUE(pleaseWait->activeSelf());
    // Nothing may load at 0.4 s, and the menu must have loaded by 0.6 s.
    run(0.4);
    EXPECT_TRUE(sceneLoads().empty());
    run(0.2);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"MainMenu"}));
}

// No levels() call means no level count to compare with. The stored level stays at 2 and one error
// is logged, but the loading scene is still loaded, so the button does not leave the player stuck.
TEST_F(GameManagerTest, NextWithoutABootstrapStaysOnTheLevelWithAnError) {
    stored(2, 2);
    frames();
    gm->btn_Next();
    EXPECT_EQ(Preferences::Instance()->Level(), 2);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"LoadingScene"}));
}

}  // namespace
}  // namespace game
